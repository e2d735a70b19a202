#include "social/rating.h"

#include "social/rate_prompt.h"

namespace orv {

struct Rating::State {
    std::filesystem::path file;
    Services& services;
    const Options& options;
    const Lang& lang;
    Group& layer;
    std::shared_ptr<RatePrompt> prompt;
};

Rating::Rating(std::filesystem::path documentsDir, Services& services, const Options& options,
               const Lang& lang, Group& layer)
    : state_(std::make_shared<State>(
          State{documentsDir / "r.cfg", services, options, lang, layer, nullptr})) {}

Rating::~Rating() = default;

void Rating::rateTheApp(const std::string&) {}
void Rating::offerRating(int) {}
bool Rating::promptOpen() const {
    return state_->prompt != nullptr;
}
std::shared_ptr<RatePrompt> Rating::prompt() const {
    return state_->prompt;
}
std::filesystem::path Rating::counterFile() const {
    return state_->file;
}

} // namespace orv
