#pragma once
// The rating: taking the player to the store's rating page, and the prompt
// that asks for a rating on every n-th call of offerRating (start-up calls it
// at launch and on every return from the background). The count lives in
// "r.cfg" in the documents directory; -1 there means rated or "never".
#include <filesystem>
#include <memory>
#include <string>

namespace orv {

class Services;
class Group;
struct Rules;
struct Lang;
struct RatePrompt;

class Rating {
public:
    // `layer` is where the prompt shows (above everything else). All of them
    // must outlive this object.
    Rating(std::filesystem::path documentsDir, Services& services, const Rules& options,
           const Lang& lang, Group& layer);
    ~Rating();
    Rating(const Rating&) = delete;
    Rating& operator=(const Rating&) = delete;

    // The store's rating pop-up, or options.rateLink where there is none.
    // `source` names the place asking: "popup", "mainmenu", "hintmenu",
    // "alertpromo", "push".
    void rateTheApp(const std::string& source = "general");
    // Counts one call; on every interval-th the prompt shows.
    void offerRating(int interval = 10);

    [[nodiscard]] bool promptOpen() const;
    // The open prompt, or null.
    [[nodiscard]] std::shared_ptr<RatePrompt> prompt() const;

    [[nodiscard]] std::filesystem::path counterFile() const;

private:
    struct State;
    std::shared_ptr<State> state_; // shared with the prompt's buttons
};

} // namespace orv
