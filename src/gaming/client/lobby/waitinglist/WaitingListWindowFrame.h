#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "gaming/client/utils/Decimal.h"

class QWidget;
class QTextEdit;

namespace gaming::client {

class GameType;

// What the waiting-list dialogs and the seat-reserved prompt share: the application-modal
// shell of 320 x 280 centred over its parent in the standard colours, their read-only texts
// and the stakes placeholders of their messages. UI thread only.
class WaitingListWindowFrame {
public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 280;

    // A new shell over the parent with the title text.
    static QDialog* makeShell(QWidget* parent, const std::string& objectName, const std::string& title);
    // A read-only wrapping text at the given place.
    static QTextEdit* addText(QWidget* owner, const std::string& text, int x, int y, int width, int height);
    // Adds OK and Cancel at the height y, OK the default with the focus. Each hands its label
    // to select; Cancel also closes the shell. Closing the shell while chosen() is false hands
    // over a cancel.
    static void addOkCancel(QDialog* shell, int y, const std::function<void(const std::string&)>& select,
                            const std::function<bool()>& chosen);

    // Replaces the game type, stakes and money type placeholders of a text: the game and limit
    // (by the real-money or the play-money id of the game type), "$" and the minimum bet
    // without trailing zero decimals, and the money type's own text.
    static std::string withStakes(const std::string& text, const GameType* gameType, const std::string& limit,
                                  const Decimal& minBet, bool realMoney);
    static std::string withGameName(const std::string& text, const std::string& gameName);
};

}  // namespace gaming::client
