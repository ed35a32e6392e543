#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

// Cipher routines on byte arrays and files (AES and triple DES in ECB mode,
// see BlockCipher for the names), and the property-file cipher tool built on
// them. Every routine sets up its own cipher and can run on any thread.
// An empty path stands for "no file".
class EncryptionUtilities {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr std::string_view AES_ECB_NOPADDING = "AES/ECB/NoPadding";
    static constexpr std::string_view AES_KEY_ALGORITHM = "AES";
    static constexpr std::string_view AES_TRANSFORM = "AES";
    static constexpr std::string_view DESEDE_KEY_ALGORITHM = "DESede";
    static constexpr std::string_view DESEDE_TRANSFORM = "DESede";

    // The data zero-padded to whole blocks (empty data to one zero block),
    // then enciphered in one step; a padded transformation adds its own
    // padding on top.
    static Bytes encrypt(std::span<const uint8_t> data, std::string_view transformation,
                         std::string_view keyAlgorithm, std::string_view key);
    // Deciphered in one step; nothing is cut.
    static Bytes decrypt(std::span<const uint8_t> data, std::string_view transformation,
                         std::string_view keyAlgorithm, std::string_view key);
    // A whole zero-padded file deciphered and cut at its first zero byte; none
    // when the file does not exist or cannot be read.
    static std::optional<Bytes> decryptStubEncryptedFile(const std::filesystem::path& file,
                                                         std::string_view transformation,
                                                         std::string_view keyAlgorithm, std::string_view key);
    // The file deciphered as a stream (held bytes of a failing final step
    // dropped), cut at a zero byte, each line followed by CR LF. pad has no
    // effect.
    static std::string decryptFile(const std::filesystem::path& file, std::string_view transformation,
                                   std::string_view keyAlgorithm, std::string_view key, bool pad);
    // The same as bytes; out and pad are not used; a failure is printed to the
    // error output and gives none.
    static std::optional<Bytes> decryptFile(const std::filesystem::path& in, const std::filesystem::path& out,
                                            std::string_view transformation, std::string_view keyAlgorithm,
                                            std::string_view key, bool pad);
    // The lines of in, each followed by a line feed, enciphered into out
    // (written beside it and renamed over it). "Infile not specified",
    // "Outfile not specified".
    static void encryptFile(const std::filesystem::path& in, const std::filesystem::path& out,
                            std::string_view transformation, std::string_view keyAlgorithm,
                            std::string_view key, bool padWithZeros);
    // The text enciphered into out. "Data not specified", "Outfile not specified".
    static void encryptToFile(const std::optional<std::string>& text, const std::filesystem::path& out,
                              std::string_view transformation, std::string_view keyAlgorithm,
                              std::string_view key, bool padWithZeros);

    // ---- the property-file cipher tool ----

    // Reads the named settings ("Source", "Target", "EncryptDecrypt", "GUI",
    // "Transform", "KeyAlgorithm", "Key", "PadWithNulls") from arguments of
    // the form Name=value, else from environment variables of the same names,
    // and runs handleInput. Returns the process exit code.
    static int main(int argc, char** argv);
    // Command-line mode (gui false) or the window. Returns the exit code.
    static int handleInput(const std::optional<std::string>& source, const std::optional<std::string>& target,
                           const std::optional<std::string>& encryptDecrypt, bool gui,
                           const std::optional<std::string>& transform,
                           const std::optional<std::string>& keyAlgorithm,
                           const std::optional<std::string>& key,
                           const std::optional<std::string>& padWithNulls);
    // One run on files; the text to show, or none. plaintext has no effect.
    static std::optional<std::string> process(const std::string& source, const std::string& target,
                                              bool encrypt, bool decrypt, bool plaintext,
                                              std::string_view transform, std::string_view keyAlgorithm,
                                              std::string_view key, bool pad);

    // Splits text into lines at LF, CR or CR LF (a last line without an end
    // included).
    static std::vector<std::string> splitLines(std::string_view text);
};

}  // namespace gaming::client
