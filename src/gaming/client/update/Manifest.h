#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/update/Resource.h"

namespace gaming::client {

// The manifest store: every identifier's entries in the order the lines were
// read, identifiers in the order they first appeared. It only ever grows.
class Manifest {
public:
    static constexpr std::string_view MANIFEST_DELIMITER = "|";
    static constexpr size_t FIELD_COUNT = 14;

    // Adds the entries of one line. A line without exactly 14 fields is
    // skipped; a line with 14 that cannot be read throws ManifestException
    // "Unable to read and parse line from manifest, line: <line>".
    void parseLine(std::string_view line);

    void add(const std::string& identifier, Resource resource);

    bool empty() const { return identifiers_.empty(); }
    const std::vector<std::string>& identifiers() const { return identifiers_; }
    // The entries of an identifier; empty for an unknown one.
    const std::vector<Resource>& resources(const std::string& identifier) const;

private:
    std::vector<std::string> identifiers_;
    std::map<std::string, std::vector<Resource>, std::less<>> entries_;
};

}  // namespace gaming::client
