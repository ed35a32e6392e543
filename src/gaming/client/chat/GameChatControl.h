#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gaming::client {

class ChatWindow;

// The chat box of one game panel inside a chat window: a button that
// maximises or restores the box, the read-only lines, and an input row with
// the line being typed and a button that sends it.
//
// Typing is limited to INPUT_LIMIT characters, and the characters of
// INPUT_QUALIFIERS cannot be typed; a line can be sent once every INPUT_DELAY
// milliseconds. UI thread only: the chat window posts what reaches it from
// other threads.
class GameChatControl : public QWidget {
public:
    static constexpr int64_t INPUT_DELAY = 3000;
    static constexpr int INPUT_LIMIT = 150;
    static constexpr const char* INPUT_QUALIFIERS = "^<>/";

    // `chatAllowed` starts as the panel's own flag when the panel is known.
    GameChatControl(const std::shared_ptr<ChatWindow>& chatWindow, QWidget* parent, int64_t instanceId,
                    std::string gameName, bool multipleChatWindow, bool chatAllowed);
    ~GameChatControl() override;

    int64_t getInstanceId() const { return instanceId; }
    const std::string& getGameName() const { return gameName; }

    // Whether a key pressed in the input may reach it.
    bool verifyChatKey(int keyCode, int character) const;
    // Sends the typed line when there is one and the last was sent more than
    // INPUT_DELAY ago, and empties the input; otherwise the text stays.
    void submitChat();
    // The time rule alone: true (and the time noted) when a line may go now.
    bool processChatInput();

    QPlainTextEdit* getOutput() const { return output; }
    // The input field: a single line when the window holds several boxes,
    // else a wrapping field of several lines.
    QWidget* getInput() const;
    QString getInputText() const;
    void setInputText(const QString& text);
    QPushButton* getSubmitButton() const { return submit; }
    QPushButton* getMaxButton() const { return max; }

    QColor getForegroundColor() const { return foreground; }
    QColor getBackgroundColor() const { return background; }
    // The colour from six hexadecimal digits; a text that is not one is
    // logged and changes nothing. Lines already shown keep their colours.
    void setForegroundColor(const std::string& hex);
    void setBackgroundColor(const std::string& hex);
    // Red, green and blue from six hexadecimal digits (a leading "#" allowed).
    static std::optional<QColor> getColorFromHex(const std::string& hex);

    bool isChatAllowed() const { return chatAllowed; }
    // Enables or disables the input.
    void setChatAllowed(bool allowed);
    bool isMaximized() const { return maximized; }
    void setMaximized(bool maximized);
    bool isScrollLocked() const { return scrollLocked; }

    int getTextLength() const { return textLength; }
    void setTextLength(int length) { textLength = length; }
    void addTextLength(int length) { textLength += length; }

    // Milliseconds of a steady clock: the sending delay ignores changes of the wall clock.
    static int64_t now();

private:
    class InputFilter;
    void buildOutput();
    void buildInput(bool multipleChatWindow);
    void applyColors();
    void showContextMenu(const QPoint& at);
    void enforceLimit();

    std::weak_ptr<ChatWindow> chatWindow;
    const int64_t instanceId;
    std::string gameName;
    int64_t lastChatSubmit = 0;  // 0: nothing sent yet
    QWidget* outputContainer = nullptr;
    QPlainTextEdit* output = nullptr;
    QWidget* inputHolder = nullptr;
    QLineEdit* lineInput = nullptr;
    QPlainTextEdit* areaInput = nullptr;
    QPushButton* submit = nullptr;
    QPushButton* max = nullptr;
    QLabel* label = nullptr;
    QColor foreground;
    QColor background;
    int textLength = 0;
    bool maximized = false;
    bool chatAllowed = false;
    bool scrollLocked = false;
    bool limiting = false;
};

}  // namespace gaming::client
