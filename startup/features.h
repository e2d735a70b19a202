#pragma once
// What lives across screens for the whole run, owned by the Game: the
// status toast, sharing and the rating. Made once the services, rules and
// catalogue exist; screens are handed references (social()).
#include "social/rating.h"
#include "social/sharing.h"
#include "social/social.h"

#include <filesystem>

namespace orv {

class Services;
class Group;
struct Rules;
struct Lang;
class StatusMessage;

struct AppFeatures {
    // `popupLayer` holds what shows above every layer (the rating prompt);
    // `statusMessage` shows the status toast.
    AppFeatures(Services& services, const Rules& options, const Lang& lang, Group& popupLayer,
                const std::filesystem::path& documentsDir, StatusMessage& statusMessage);
    AppFeatures(const AppFeatures&) = delete;
    AppFeatures& operator=(const AppFeatures&) = delete;

    ToastStatus status;
    Sharing sharing;
    Rating rating;

    [[nodiscard]] SocialFeatures social() { return {sharing, rating}; }
};

} // namespace orv
