/*
 * Finds, checks and fetches the pictures that the promotions show. An icon is looked for among the
 * packaged files first, then in the documents folder, and only then marked for download. Downloads
 * land in that same folder, so a picture fetched once is found there the next time. Stored and
 * downloaded pictures pass the same decoding check, which keeps a broken file from being shown.
 */
#include "promo/promo_files.h"

#include "platform/base/files.h"
#include "platform/stage/media.h"

#include <system_error>

namespace orv::promo {
namespace fs = std::filesystem;

bool pictureUsable(const fs::path& path) {
    std::error_code ec;
    // With ec a path that cannot be read gives false instead of throwing, and the decoder is not
    // asked.
    return fs::is_regular_file(path, ec) && mediaProbe().decodes(path.string());
}

std::string resolveAddress(const PromoEnv& env, const std::string& address) {
    // Full addresses and those starting with "/" stay as they are; "img/a.png" gets the content
    // base in front.
    if (address.find("://") != std::string::npos || address.empty() || address.front() == '/')
        return address;
    return env.settings.contentBase.empty() ? address : env.settings.contentBase + address;
}

void downloadPicture(PromoEnv& env, const std::string& url, const std::string& fileName,
                     std::function<void(bool ok)> done) {
    const fs::path target = env.documents / fileName;
    env.http.download(resolveAddress(env, url), fileName, env.documents,
                      [target, done = std::move(done)](const HttpResult& r) {
                          // The status is not enough: a server may answer 200 with an error page.
                          bool ok = !r.isError && r.status >= 200 && r.status < 300 &&
                                    pictureUsable(target);
                          if (!ok && !r.isError && r.status >= 200 && r.status < 300) {
                              // Answered, but not a picture: treated as missing.
                              std::error_code ec;
                              fs::remove(target, ec);
                          }
                          if (done) done(ok);
                      });
}

fs::path iconFile(const PromoEnv& env, const std::string& appId) {
    return env.documents / (appId + ".png");
}

IconSource iconFor(const PromoEnv& env, const std::string& appId) {
    IconSource s;
    if (!isSafeFileName(appId)) return s;
    const std::string packaged = "k_moreapps/" + appId + ".png";
    std::error_code ec;
    if (fs::is_regular_file(pathFor(packaged, Dir::Resources), ec)) {
        s.file = packaged;
        return s;
    }
    const fs::path local = iconFile(env, appId);
    if (pictureUsable(local)) {
        s.file = local.string();
        return s;
    }
    s.mustDownload = true;
    return s;
}

} // namespace orv::promo
