#pragma once
// Pictures the promotion features download into the documents directory:
// promotion pictures, app icons and banners. A name from a remote file
// becomes a file name only when it is a safe one, and a download that does
// not decode as a picture is deleted, as if it had never arrived.
#include "promo/promo_env.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orv::promo {

// The file exists and decodes as a picture.
[[nodiscard]] bool pictureUsable(const std::filesystem::path& path);

// A picture address from a remote file: absolute as it stands; one without a
// scheme ("icons/a01.png") lies under the content base, so a folder of files
// works on whatever host and port serves it.
[[nodiscard]] std::string resolveAddress(const PromoEnv& env, const std::string& address);

// Downloads `url` (resolved as above) into documents/fileName; `done(true)` once a picture that
// decodes lies there. Callers guard their own lifetime in `done`.
void downloadPicture(PromoEnv& env, const std::string& url, const std::string& fileName,
                     std::function<void(bool ok)> done);

// Where an app's icon comes from: the picture packaged with the game, else
// the icon file in the documents directory, else it must be downloaded.
struct IconSource {
    std::optional<std::string> file; // shown at once (a resource path or a full path)
    bool mustDownload = false;
};
[[nodiscard]] IconSource iconFor(const PromoEnv& env, const std::string& appId);
[[nodiscard]] std::filesystem::path iconFile(const PromoEnv& env, const std::string& appId);

} // namespace orv::promo
