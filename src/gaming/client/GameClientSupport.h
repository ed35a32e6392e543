#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// Small helpers the hub's files share; not part of the hub's face.
namespace gaming::client::game_client_detail {

// A whole decimal number; none for no text, trailing characters or a value
// out of range.
std::optional<int64_t> parseDecimal(const std::optional<std::string>& text);

void printToStandardError(std::exception_ptr e);

}  // namespace gaming::client::game_client_detail
