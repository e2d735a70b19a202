/*
 * Builds the toast status, then hands it to sharing; the rating gets the popup layer instead.
 */
#include "startup/features.h"

namespace orv {

// Members initialise in the header's order, whatever this list says, so status must stay declared
// before sharing, which receives it.
AppFeatures::AppFeatures(Services& services, const Rules& options, const Lang& lang,
                         Group& popupLayer, const std::filesystem::path& documentsDir,
                         StatusMessage& statusMessage)
    : status(statusMessage), sharing(services, options, lang, status),
      rating(documentsDir, services, options, lang, popupLayer) {}

} // namespace orv
