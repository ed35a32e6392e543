/*
 * Looks up the language texts of all player tags together on the first call and serves later calls
 * from that stored array.
 */
#include "gaming/client/image/ImageConstants.h"

#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

const std::optional<std::string>& ImageConstants::tagDescription(int tag) {
    static const std::array<std::optional<std::string>, NUM_TAG_IMAGES> descriptions = [] {
        std::array<std::optional<std::string>, NUM_TAG_IMAGES> d;
        LanguageMgr* lang = LanguageMgr::getInstance();
        for (int i = 0; i < NUM_TAG_IMAGES; ++i) d[i] = lang->getMessage(TAG_DESCRIPTION_KEYS[i]);
        return d;
    }();
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::optional<std::string> none;
    if (tag < 0 || tag >= NUM_TAG_IMAGES) return none;
    return descriptions[tag];
}

}  // namespace gaming::client
