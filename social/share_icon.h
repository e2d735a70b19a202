#pragma once
// The share icon made by Sharing::createShareImage: a picture that mails or
// posts on release. Its fields may be set after creation.
#include "platform/base/files.h"
#include "platform/stage/display.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orv {

struct ShareIcon : Group {
    std::string service; // "facebook", or anything else for mail
    std::string context; // the analytics context
    std::shared_ptr<Image> img;
    std::function<void()> func;      // replaces the built-in share
    std::function<void()> extraFunc; // runs after the built-in share
    std::optional<std::string> message, subject, file;
    Dir basedir = Dir::Resources;
};

} // namespace orv
