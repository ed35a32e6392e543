// Outside text reaches the redaction step (router messages, movie texts) and
// the language file reader: neither may crash, and redaction must be stable.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gaming/client/framework/Redactor.h"
#include "gaming/client/lang/LanguageMgr.h"

using namespace gaming::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::string once = Redactor::redact(bytes);
    if (Redactor::redact(once) != once) std::abort();

    std::string text = LanguageMgr::decodeUtf8(bytes);
    if (LanguageMgr::decodeUtf8(text) != text) std::abort();  // decoded text is valid UTF-8
    LanguageMgr mgr;
    mgr.parseMessages(text);
    (void)mgr.getText("00001");
    return 0;
}
