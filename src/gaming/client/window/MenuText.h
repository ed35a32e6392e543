#pragma once

#include <QString>
#include <string_view>

namespace gaming::client {

// A text the server or a player wrote ("Fish & Chips 0.05/0.10", a tag "R&&R") as the label of a
// menu entry or a button. The toolkit reads a single "&" in a label as the mark of the next
// letter's shortcut and "&&" as one "&"; a written text has no shortcut, so each "&" is doubled and
// the label shows the text as it was written.
class MenuText {
public:
    MenuText() = delete;

    static QString label(std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).replace('&', "&&");
    }
    static QString label(const QString& text) { return QString(text).replace('&', "&&"); }
};

}  // namespace gaming::client
