// Reading back a crash file of any content: whole blocks are deciphered, the
// padding of each report is found and dropped, and nothing reads outside the
// text however the padding bytes fall.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gaming/client/framework/ExceptionFile.h"

using gaming::client::ExceptionFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string key = "Gb5nRt2yLw9cFs4kPd7hMx0j";
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text = ExceptionFile::decipherReports(bytes, key);
    if (text.size() > bytes.size()) __builtin_trap();
    // The same bytes as plain text, enciphered report by report, come back
    // whole (unless the text itself holds a report's end, which is ambiguous).
    if (bytes.find("\r\n\r\n") != std::string::npos) return 0;
    size_t cut = size / 2;
    std::string first = bytes.substr(0, cut) + "\r\n\r\n", second = bytes.substr(cut) + "\r\n\r\n";
    std::string file = ExceptionFile::encipher(first, key) + ExceptionFile::encipher(second, key);
    if (ExceptionFile::decipherReports(file, key) != first + second) __builtin_trap();
    ExceptionFile::normaliseLines(text);
    return 0;
}
