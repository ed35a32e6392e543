#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/EncryptedProperties.h"

namespace gaming::client::options_test {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A user data table as the client keeps it (triple DES with the user-data key).
inline std::unique_ptr<EncryptedProperties> userData(const Entries& entries = {}) {
    auto props = std::make_unique<EncryptedProperties>("DESede", "DESede", ClientSettings::userKeyText());
    for (const auto& [k, v] : entries) props->setProperty(k, v);
    return props;
}

// The table after writing it out and reading it back, as the next start of
// the client sees it.
inline std::unique_ptr<EncryptedProperties> reread(EncryptedProperties& props) {
    std::stringstream file;
    props.store(file);
    auto again = userData();
    file.seekg(0);
    again->load(file);
    return again;
}

// A language table with the seven tag texts.
inline LanguageMgr tagLanguage() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("options-language-" + std::to_string(::getpid()) + ".dat");
    {
        std::ofstream out(file, std::ios::binary);
        const char* texts[] = {"Friend", "Rock", "Fish", "Shark", "Maniac", "Bluffer", "Other"};
        for (int i = 0; i < 7; ++i) out << "<I>00" << 175 + i << "<I>" << texts[i] << "<M>";
    }
    LanguageMgr language(file.string());
    std::filesystem::remove(file);
    return language;
}

}  // namespace gaming::client::options_test
