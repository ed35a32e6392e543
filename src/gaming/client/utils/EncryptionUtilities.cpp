/*
 * Enciphers and deciphers byte strings and whole text files, and offers this as a command line.
 * main collects the settings, handleInput checks them and turns the outcome into an exit code, and
 * process checks the paths and passes on to encryptFile or decryptFile. Files are treated as
 * lines: they are enciphered with "\n" ends and deciphered to "\r\n" ends, so a round trip may
 * change line ends. Zero bytes that fill up the last block are added when enciphering and taken
 * off again by the file readers, whereas decrypt leaves them in place. Each operation builds its
 * own BlockCipher, so calls share no cipher state.
 */
#include "gaming/client/utils/EncryptionUtilities.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/BlockCipher.h"
#include "gaming/client/utils/EncryptionToolWindow.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// Returns nullopt when the file cannot be opened, but throws when reading breaks off midway; an
// empty file gives an empty string. The last, short read sets the fail bit yet still delivers
// bytes, which is why gcount() is tested too: 2500 bytes arrive as 1024, 1024 and 452, and the
// next read gives 0 and ends the loop.
std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    char buf[1024];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) data.append(buf, static_cast<size_t>(in.gcount()));
    // Reaching the end of the file sets only the eof and fail bits; bad() singles out a real read
    // error.
    if (in.bad()) throw std::runtime_error("Unable to read from " + file.string());
    return data;
}

// Zero padding fills the last block only: a zero byte inside the text is the text's own.
void dropTrailingZeros(std::string& s) {
    // "ab" followed by three zeros has its last other byte at index 1 and is cut to length 2. A
    // text that is empty or all zeros gives npos and becomes empty.
    const size_t end = s.find_last_not_of('\0');
    s.resize(end == std::string::npos ? 0 : end + 1);
}

// Enciphers the text (zero-padded when asked) and writes both cipher outputs.
void encipherInto(std::string text, const std::filesystem::path& out, std::string_view transformation,
                  std::string_view keyAlgorithm, std::string_view key, bool padWithZeros) {
    BlockCipher cipher(transformation, keyAlgorithm, key, BlockCipher::Mode::Encrypt);
    // With 16-byte blocks a text of 20 bytes gets 12 zeros and becomes 32; one of 32 bytes is left
    // as it is, so no block of pure filling is added.
    if (padWithZeros && text.size() % cipher.blockSize() != 0) {
        text.append(cipher.blockSize() - text.size() % cipher.blockSize(), '\0');
    }
    // The whole result is computed before the writer is created, so a cipher error leaves the
    // output file alone.
    auto cipherText = cipher.doFinal(StringUtils::bytesOf(text));
    AtomicFileWriter writer(out);
    writer.stream().write(reinterpret_cast<const char*>(cipherText.data()),
                          static_cast<std::streamsize>(cipherText.size()));
    writer.commit();
}

}  // namespace

// Splits at "\n", "\r" or "\r\n" and drops the line ends. Empty lines in the middle are kept, but
// a line end at the very end starts no further line: "a\r\n\nb\n" gives "a", "" and "b", and an
// empty text gives no lines.
std::vector<std::string> EncryptionUtilities::splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            // Steps over the second half of a "\r\n" pair, which would otherwise count as an
            // additional empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

EncryptionUtilities::Bytes EncryptionUtilities::encrypt(std::span<const uint8_t> data,
                                                        std::string_view transformation,
                                                        std::string_view keyAlgorithm, std::string_view key) {
    BlockCipher cipher(transformation, keyAlgorithm, key, BlockCipher::Mode::Encrypt);
    const size_t b = cipher.blockSize();
    const size_t n = data.size();
    // Zeros are added up to the next whole block: with 16-byte blocks, 20 bytes become (20 / 16 +
    // 1) * 16 = 32, and 32 bytes stay 32. The test n < b matters for empty data only, which passes
    // the remainder test but is to become one block of zeros. b > 0 guards the division.
    if (b > 0 && (n % b != 0 || n < b)) {
        Bytes padded((n / b + 1) * b, 0);
        std::copy(data.begin(), data.end(), padded.begin());
        return cipher.doFinal(padded);
    }
    return cipher.doFinal(data);
}

// Returns just what the cipher yields, including any zeros that encrypt added; the caller has to
// cut them off.
EncryptionUtilities::Bytes EncryptionUtilities::decrypt(std::span<const uint8_t> data,
                                                        std::string_view transformation,
                                                        std::string_view keyAlgorithm, std::string_view key) {
    BlockCipher cipher(transformation, keyAlgorithm, key, BlockCipher::Mode::Decrypt);
    return cipher.doFinal(data);
}

// Returns nullopt if the path is not a regular file or cannot be opened, while read and cipher
// errors are thrown. The result ends before the first zero byte, even if other bytes follow it;
// decryptFile differs in that it removes zeros at the end only.
std::optional<EncryptionUtilities::Bytes> EncryptionUtilities::decryptStubEncryptedFile(
    const std::filesystem::path& file, std::string_view transformation, std::string_view keyAlgorithm,
    std::string_view key) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    auto data = readWholeFile(file);
    if (!data) return std::nullopt;
    Bytes plain = decrypt(StringUtils::bytesOf(*data), transformation, keyAlgorithm, key);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == 0) {
            plain.resize(i);
            break;
        }
    }
    return plain;
}

// Deciphers a file into text whose lines all end in "\r\n", the last one included. The unnamed
// flag has no effect: zeros at the end are removed in any case.
std::string EncryptionUtilities::decryptFile(const std::filesystem::path& file,
                                             std::string_view transformation, std::string_view keyAlgorithm,
                                             std::string_view key, bool) {
    BlockCipher cipher(transformation, keyAlgorithm, key, BlockCipher::Mode::Decrypt);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Unable to read from " + file.string());
    Bytes plain = cipher.decipherStream(in);
    std::string text(plain.begin(), plain.end());
    // This must come before the split, or the filling after the last "\n" would count as one more
    // line made of zeros.
    dropTrailingZeros(text);
    std::string result;
    // Leaves room for the added "\r" characters: 1600 bytes reserve 1700, enough for 100 lines.
    // Texts with shorter lines just make the string grow.
    result.reserve(text.size() + text.size() / 16);
    for (const auto& line : splitLines(text)) {
        result += line;
        result += "\r\n";
    }
    return result;
}

// Wraps the overload above for callers that want no exceptions: a failure is printed to standard
// error and becomes nullopt. The text is only returned; no file is written.
std::optional<EncryptionUtilities::Bytes> EncryptionUtilities::decryptFile(const std::filesystem::path& in,
                                                                           const std::filesystem::path&,
                                                                           std::string_view transformation,
                                                                           std::string_view keyAlgorithm,
                                                                           std::string_view key, bool pad) {
    try {
        std::string text = decryptFile(in, transformation, keyAlgorithm, key, pad);
        return Bytes(text.begin(), text.end());
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return std::nullopt;
    }
}

// Enciphers a text file after bringing its line ends to "\n". The last line gets one even if the
// input had none, so "a\r\nb" is enciphered as "a\nb\n".
void EncryptionUtilities::encryptFile(const std::filesystem::path& in, const std::filesystem::path& out,
                                      std::string_view transformation, std::string_view keyAlgorithm,
                                      std::string_view key, bool padWithZeros) {
    if (in.empty()) throw std::runtime_error("Infile not specified");
    if (out.empty()) throw std::runtime_error("Outfile not specified");
    auto data = readWholeFile(in);
    if (!data) throw std::runtime_error("Unable to read from " + in.string());
    std::string text;
    // The text can outgrow the input by one "\n" for an unfinished last line, and filling up a
    // 16-byte block adds at most 15 zeros, so 16 spare bytes avoid a reallocation.
    text.reserve(data->size() + 16);
    for (const auto& line : splitLines(*data)) {
        text += line;
        text += '\n';
    }
    encipherInto(std::move(text), out, transformation, keyAlgorithm, key, padWithZeros);
}

// Enciphers the text exactly as given, without the line end changes of encryptFile. Only a missing
// text is refused; an empty one is accepted.
void EncryptionUtilities::encryptToFile(const std::optional<std::string>& text,
                                        const std::filesystem::path& out, std::string_view transformation,
                                        std::string_view keyAlgorithm, std::string_view key,
                                        bool padWithZeros) {
    if (!text) throw std::runtime_error("Data not specified");
    if (out.empty()) throw std::runtime_error("Outfile not specified");
    encipherInto(*text, out, transformation, keyAlgorithm, key, padWithZeros);
}

// Checks both paths before any cipher work, then enciphers or deciphers; if both flags are set,
// enciphering wins. The returned string is a success message, or the deciphered text itself when
// there is no target. With neither flag the paths are still checked and the result is nullopt.
std::optional<std::string> EncryptionUtilities::process(const std::string& source, const std::string& target,
                                                        bool encrypt, bool decrypt, bool,
                                                        std::string_view transform,
                                                        std::string_view keyAlgorithm, std::string_view key,
                                                        bool pad) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (source.empty() || !fs::is_regular_file(source, ec) || ::access(source.c_str(), R_OK) != 0) {
        throw std::runtime_error("Unable to read from " + source);
    }
    fs::path out;
    if (!target.empty()) {
        out = target;
        if (fs::exists(out, ec)) {
            if (::access(out.c_str(), W_OK) != 0) throw std::runtime_error("");
        } else {
            // Opening the missing target for writing creates it empty, which shows early whether
            // its folder can be written to.
            std::ofstream create(out, std::ios::binary);
            if (!create) throw std::runtime_error("Unable to write to " + target);
        }
    }
    if (encrypt) {
        encryptFile(source, out, transform, keyAlgorithm, key, pad);
        return "Successfully encrypted:\n " + fs::absolute(source).string() + " [" + std::string(transform) +
               "]\nas:\n " + fs::absolute(out).string();
    }
    if (decrypt) {
        std::string text = decryptFile(source, transform, keyAlgorithm, key, pad);
        if (out.empty()) return text;
        AtomicFileWriter::writeFile(out, text);
        return "Successfully decrypted:\n " + fs::absolute(source).string() + "\nto:\n " +
               fs::absolute(out).string();
    }
    return std::nullopt;
}

// Returns the exit code: 0 on success, 1 after a message on standard error. The settings are
// checked in a fixed order and only the first problem is reported. With gui set, none of the other
// settings are looked at.
int EncryptionUtilities::handleInput(const std::optional<std::string>& source,
                                     const std::optional<std::string>& target,
                                     const std::optional<std::string>& encryptDecrypt, bool gui,
                                     const std::optional<std::string>& transform,
                                     const std::optional<std::string>& keyAlgorithm,
                                     const std::optional<std::string>& key,
                                     const std::optional<std::string>& padWithNulls) {
    if (gui) return EncryptionToolWindow::run();
    auto refuse = [](const char* text) {
        std::cerr << text << std::endl;
        return 1;
    };
    const bool encrypt = encryptDecrypt && StringUtils::equalsIgnoreCase(*encryptDecrypt, "E");
    const bool decrypt = encryptDecrypt && StringUtils::equalsIgnoreCase(*encryptDecrypt, "D");
    if (!encrypt && !decrypt) {
        return refuse(
            "EncryptDecrypt property must be specified, and have a value of 'E' (Ecrypt) or 'D' (Decrypt)");
    }
    if (!source) return refuse("Source property must be specified, and must be an existing, readable file");
    if (!transform)
        return refuse("Transform property must be specified, and must be a valid encryption algorithm");
    if (!keyAlgorithm) {
        return refuse("KeyAlgorithm property must be specified, and must be a valid encryption algorithm");
    }
    if (!key) {
        return refuse(
            "Encryption Key property must be specified, and must be a valid encryption key for the specified "
            "algorithm");
    }
    // Zero filling defaults to on only for this exact, case-sensitive transformation name.
    // PadWithNulls overrides the default in both directions and must be "true" or "false" in lower
    // case.
    bool pad = *transform == AES_ECB_NOPADDING;
    if (padWithNulls) {
        if (*padWithNulls == "true") {
            pad = true;
        } else if (*padWithNulls == "false") {
            pad = false;
        } else {
            return refuse("Pad Block With Nulls property must be either true or false");
        }
    }
    try {
        // A missing target becomes an empty path: for 'D' the text then goes to standard output,
        // for 'E' encryptFile refuses it.
        auto result = process(*source, target.value_or(""), encrypt, decrypt, false, *transform,
                              *keyAlgorithm, *key, pad);
        if (result) std::cout << *result << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

// Takes each setting from a Name=value argument or, failing that, from the environment variable of
// the same name. Names are case-sensitive, a repeated argument replaces the earlier one, and
// arguments without '=' are ignored.
int EncryptionUtilities::main(int argc, char** argv) {
    static constexpr const char* NAMES[] = {"Source",       "Target", "EncryptDecrypt", "GUI", "Transform",
                                            "KeyAlgorithm", "Key",    "PadWithNulls"};
    std::map<std::string, std::string> fromArgs;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Only the first '=' separates, so a value may contain more of them: "Key=ab==" gives the
        // value "ab==".
        size_t eq = a.find('=');
        if (eq != std::string_view::npos)
            fromArgs[std::string(a.substr(0, eq))] = std::string(a.substr(eq + 1));
    }
    std::map<std::string, std::optional<std::string>> s;
    for (const char* name : NAMES) {
        // An argument with an empty value still counts as given: "Target=" hides a Target variable
        // in the environment.
        if (auto it = fromArgs.find(name); it != fromArgs.end()) {
            s[name] = it->second;
        } else if (const char* env = std::getenv(name)) {
            s[name] = std::string(env);
        } else {
            s[name] = std::nullopt;
        }
    }
    const bool gui = s["GUI"] && StringUtils::equalsIgnoreCase(*s["GUI"], "true");
    return handleInput(s["Source"], s["Target"], s["EncryptDecrypt"], gui, s["Transform"], s["KeyAlgorithm"],
                       s["Key"], s["PadWithNulls"]);
}

}  // namespace gaming::client
