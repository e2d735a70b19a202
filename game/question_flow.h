#pragma once
// What a question screen or the completed screen asks of the category screen
// that holds it: the next screen. The category screen implements it and hands
// itself to each screen it builds.

namespace orv {

class QuestionFlow {
public:
    // Builds the screen for the stored current word and slides it in; does
    // nothing once the category screen is gone.
    virtual void nextQuestion() = 0;

protected:
    ~QuestionFlow() = default;
};

} // namespace orv
