#pragma once

#include "gaming/client/handhistory/GameHistory.h"

namespace gaming::client {

// An order for the hand-history writer about one table (close its file),
// queued behind the table's hands so that it comes after them.
class HistoryController : public GameHistory {
public:
    HistoryController(std::string gameIdentifier, int32_t controlType,
                      std::optional<std::string> parameters = std::nullopt)
        : GameHistory(std::move(gameIdentifier), std::nullopt, std::nullopt, nullptr, false, std::nullopt),
          controlType(controlType),
          parameters(std::move(parameters)) {
        control = true;
    }

    // A control record steers the writer (close, purge) and is never written to a file.
    std::optional<std::string> toXMLString() const override { return std::nullopt; }  // never written
    int32_t getControlType() const { return controlType; }
    const std::optional<std::string>& getParameters() const { return parameters; }

private:
    int32_t controlType;
    std::optional<std::string> parameters;
};

}  // namespace gaming::client
