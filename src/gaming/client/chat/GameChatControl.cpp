/*
 * Builds one panel's chat box, with a read-only output above an input field and a submit button,
 * and decides which keys and lines get through. Key presses in the input pass InputFilter, which
 * asks verifyChatKey. Releasing Enter or clicking the button leads to submitChat, which applies
 * the delay between lines and hands the text to the ChatWindow. The output is filled from outside
 * through getOutput, while this class keeps the scroll lock, colours and text length that go with
 * it. The ChatWindow is held weakly and locked at each use, so the box must cope with its absence.
 */
#include "gaming/client/chat/GameChatControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <chrono>
#include <cstring>

#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

namespace {

QIcon iconOf(const ImageMgr::Image& image) {
    // A missing or empty image becomes a null QIcon, which callers can test; the submit button
    // then shows text instead.
    return image && !image->isNull() ? QIcon(*image) : QIcon();
}

QString langText(const char* key) {
    return QString::fromStdString(LanguageMgr::text(key));
}

}  // namespace

// Refuses the keys that verifyChatKey refuses and sends the line when
// carriage return or the keypad's enter is let go.
class GameChatControl::InputFilter : public QObject {
public:
    explicit InputFilter(GameChatControl* box) : QObject(box), box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Keys that produce no text give 0, which verifyChatKey refuses unless the key is in
            // its list of editing keys.
            const int character = text.isEmpty() ? 0 : text.at(0).unicode();
            if (!box->verifyChatKey(key->key(), character)) return true;
        } else if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Holding a key down also produces repeated release events, and those are skipped, so
            // one press of Enter sends at most once. The press itself was already refused by
            // verifyChatKey and put no line break into the field.
            if (!key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                if (!box->getInputText().isEmpty()) box->submitChat();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    GameChatControl* box;
};

GameChatControl::GameChatControl(const std::shared_ptr<ChatWindow>& chatWindow, QWidget* parent,
                                 int64_t instanceId, std::string gameName, bool multipleChatWindow,
                                 bool chatAllowed)
    : QWidget(parent),
      chatWindow(chatWindow),
      instanceId(instanceId),
      gameName(std::move(gameName)),
      foreground(FlashConstants::COLOR_LARGECHAT_FOREGROUND_DEFAULT),
      background(FlashConstants::COLOR_LARGECHAT_DEFAULT),
      chatAllowed(chatAllowed) {
    setObjectName(QString("GameChat%1").arg(instanceId));
    DialogFrame::useStandardColours(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    max = new QPushButton(this);
    max->setObjectName("max");
    max->setFlat(true);
    max->setFixedSize(16, 16);
    max->setCursor(Qt::PointingHandCursor);
    max->setFocusPolicy(Qt::NoFocus);
    // Called here for the button's first icon and tooltip, so the button must already exist.
    setMaximized(false);
    connect(max, &QPushButton::clicked, this, [this] {
        auto owner = this->chatWindow.lock();
        if (!owner) return;
        // The click does not change maximized itself. It asks the window to rearrange its boxes,
        // and setMaximized is what switches the flag and the icon.
        if (maximized) {
            owner->restoreGameChat(this);
        } else {
            owner->maximizeGameChat(this);
        }
    });
    top->addWidget(max);
    label = new QLabel(this);
    top->addWidget(label, 1);
    column->addLayout(top);

    buildOutput();
    column->addWidget(outputContainer, 1);
    buildInput(multipleChatWindow);
    column->addWidget(inputHolder);
    // The colour setters return early when a colour is unchanged, so the starting colours have to
    // be applied directly, once both the output and the input exist.
    applyColors();
    // setChatAllowed would ignore a value equal to the current one, so the starting state is set
    // on the field here.
    getInput()->setEnabled(chatAllowed);
}

GameChatControl::~GameChatControl() = default;

void GameChatControl::buildOutput() {
    outputContainer = new QWidget(this);
    auto* fill = new QVBoxLayout(outputContainer);
    fill->setContentsMargins(0, 0, 0, 0);
    output = new QPlainTextEdit(outputContainer);
    output->setObjectName("output");
    output->setReadOnly(true);
    // Lines are appended and trimmed by code, so an undo history would only hold on to text
    // already cut off.
    output->setUndoRedoEnabled(false);
    output->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    output->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    output->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    output->setFocusPolicy(Qt::NoFocus);
    if (auto owner = chatWindow.lock()) output->setFont(owner->getChatFont());
    output->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(output, &QWidget::customContextMenuRequested, this, &GameChatControl::showContextMenu);
    QScrollBar* bar = output->verticalScrollBar();
    // Scrolling up locks the view and returning to the bottom unlocks it: 80 of 100 locks, 100 of
    // 100 does not. A new line that raises the maximum without moving the value does not fire this
    // signal, so a box at its bottom stays unlocked and appendText scrolls it on.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { scrollLocked = value < bar->maximum(); });
    fill->addWidget(output);
}

void GameChatControl::buildInput(bool multipleChatWindow) {
    inputHolder = new QWidget(this);
    auto* row = new QHBoxLayout(inputHolder);
    row->setContentsMargins(0, 0, 0, 0);
    QWidget* field;
    // Exactly one of the two fields is made. getInput, getInputText and setInputText choose by
    // whether lineInput is set, so a further kind of field would have to be added there as well.
    if (multipleChatWindow) {
        lineInput = new QLineEdit(inputHolder);
        // QLineEdit holds pasted text to this length itself. QPlainTextEdit has no such setting,
        // which is why the other branch needs enforceLimit.
        lineInput->setMaxLength(INPUT_LIMIT);
        field = lineInput;
    } else {
        areaInput = new QPlainTextEdit(inputHolder);
        areaInput->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        areaInput->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        areaInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab moves the focus on instead of typing a tab character.
        areaInput->setTabChangesFocus(true);
        const int lines = 3;
        // Room for three lines plus 10 pixels: with a line spacing of 15 that makes 55.
        areaInput->setFixedHeight(areaInput->fontMetrics().lineSpacing() * lines + 10);
        // Pasted text is held to the limit too.
        connect(areaInput, &QPlainTextEdit::textChanged, this, &GameChatControl::enforceLimit);
        field = areaInput;
    }
    field->setObjectName("input");
    if (auto owner = chatWindow.lock()) field->setFont(owner->getChatFont());
    field->installEventFilter(new InputFilter(this));
    row->addWidget(field, 1);

    submit = new QPushButton(inputHolder);
    submit->setObjectName("submit");
    submit->setToolTip(langText("00288"));
    QIcon icon = iconOf(ImageMgr::SUBMIT_CHAT);
    if (icon.isNull()) {
        submit->setText(langText("00288"));
    } else {
        submit->setIcon(icon);
    }
    connect(submit, &QPushButton::clicked, this, [this] {
        if (!getInputText().isEmpty()) submitChat();
    });
    row->addWidget(submit);
}

void GameChatControl::enforceLimit() {
    if (!areaInput || limiting) return;
    const QString text = areaInput->toPlainText();
    if (text.size() <= INPUT_LIMIT) return;
    // setPlainText emits textChanged and so calls this method again from within; the flag makes
    // that inner call return at once.
    limiting = true;
    areaInput->setPlainText(text.left(INPUT_LIMIT));
    // Replacing the text puts the cursor at the start, so it is moved back to the end where the
    // player was typing.
    areaInput->moveCursor(QTextCursor::End);
    limiting = false;
}

QWidget* GameChatControl::getInput() const {
    return lineInput ? static_cast<QWidget*>(lineInput) : static_cast<QWidget*>(areaInput);
}

QString GameChatControl::getInputText() const {
    return lineInput ? lineInput->text() : areaInput->toPlainText();
}

void GameChatControl::setInputText(const QString& text) {
    if (lineInput) {
        lineInput->setText(text);
    } else {
        areaInput->setPlainText(text);
    }
}

// ---- typing and sending ----

bool GameChatControl::verifyChatKey(int keyCode, int character) const {
    // These keys pass whatever the length, so a full field can still be edited and shortened.
    switch (keyCode) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Shift:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            break;
    }
    if (character <= 0) return false;
    // Enter is refused as a character, which keeps typed line breaks out of the multi-line field;
    // InputFilter sends the line when the key is released.
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || character == '\r' || character == '\n')
        return false;
    // strchr converts its argument to char, so without the 0x80 bound a character such as 0x0141
    // could be compared as 0x41 and wrongly refused. It also matches the terminating zero, but the
    // check above has already turned 0 away.
    if (character < 0x80 && std::strchr(INPUT_QUALIFIERS, character) != nullptr) return false;
    // The length is taken before the character goes in, so "less than" lets the field reach
    // exactly INPUT_LIMIT.
    return getInputText().size() < INPUT_LIMIT;
}

int64_t GameChatControl::now() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. Its values are good for
    // differences only, not as a time of day.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool GameChatControl::processChatInput() {
    const int64_t at = now();
    // A lastChatSubmit of 0 means nothing has been sent yet, so the first line always passes. A
    // gap of exactly INPUT_DELAY is still too short. A refused attempt leaves the stored time
    // alone, so trying again does not lengthen the wait.
    if (lastChatSubmit != 0 && at - lastChatSubmit <= INPUT_DELAY) return false;
    lastChatSubmit = at;
    return true;
}

void GameChatControl::submitChat() {
    const QString text = getInputText();
    // The empty test comes first, so an empty field does not use up the delay. A line sent too
    // soon stays in the field and can be sent again; once the delay is passed the field is
    // cleared, even if the window is gone.
    if (text.isEmpty() || !processChatInput()) return;
    if (auto owner = chatWindow.lock()) owner->submitChat(instanceId, text.toStdString());
    setInputText(QString());
}

// ---- state ----

void GameChatControl::setChatAllowed(bool allowed) {
    if (allowed == chatAllowed) return;
    chatAllowed = allowed;
    if (QWidget* input = getInput()) input->setEnabled(allowed);
}

void GameChatControl::setMaximized(bool on) {
    maximized = on;
    if (!max) return;
    // The icon and tooltip show what the next click will do, not the present state.
    max->setIcon(iconOf(on ? ImageMgr::RESTORE_CHAT : ImageMgr::MAXIMIZE_CHAT));
    max->setToolTip(langText(on ? "00289" : "00283"));
}

std::optional<QColor> GameChatControl::getColorFromHex(const std::string& hex) {
    std::string_view digits(hex);
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    // Exactly six digits must remain after an optional '#'; short forms and names give no colour.
    if (digits.size() != 6) return std::nullopt;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        for (char c : digits.substr(static_cast<size_t>(i) * 2, 2)) {
            int d;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            // Each pair of digits forms one channel, high digit first. In "FF8000", FF is 15 * 16
            // + 15 = 255, 80 is 8 * 16 = 128 and 00 is 0.
            value = value * 16 + d;
        }
        rgb[i] = value;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

void GameChatControl::setForegroundColor(const std::string& hex) {
    auto colour = getColorFromHex(hex);
    if (!colour) {
        // An unusable colour leaves the present one in place. Only its first 16 characters are
        // logged, which keeps a long value from filling the log.
        LogMgr::writeToLog("Unable to use the chat colour " + hex.substr(0, 16));
        return;
    }
    if (*colour == foreground) return;
    foreground = *colour;
    applyColors();
}

void GameChatControl::setBackgroundColor(const std::string& hex) {
    auto colour = getColorFromHex(hex);
    if (!colour) {
        LogMgr::writeToLog("Unable to use the chat colour " + hex.substr(0, 16));
        return;
    }
    if (*colour == background) return;
    background = *colour;
    applyColors();
}

// The palette covers the input and the output's base, but appendText gives each line its own
// foreground. Lines already in the output therefore keep their colour, and a new foreground shows
// from the next line on.
void GameChatControl::applyColors() {
    for (QWidget* w : {static_cast<QWidget*>(output), getInput()}) {
        if (!w) continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, background);
        p.setColor(QPalette::Text, foreground);
        w->setPalette(p);
    }
}

// ---- the output's menu ----

void GameChatControl::showContextMenu(const QPoint& at) {
    QMenu menu(this);
    menu.addAction(langText("00284"), output, &QPlainTextEdit::selectAll);
    menu.addAction(langText("00285"), output, &QPlainTextEdit::copy);
    menu.addAction(langText("00286"), this, [this] {
        output->selectAll();
        output->copy();
        // Moving the cursor drops the selection, so the text does not stay highlighted after the
        // copy.
        output->moveCursor(QTextCursor::End);
    });
    menu.addAction(langText("00287"), this, [this] {
        output->clear();
        // The count must go back to 0 together with the text, because appendText adds to it and
        // subtracts trimmed characters from it.
        textLength = 0;
    });
    // exec returns once the menu is closed, so the menu can live on the stack.
    menu.exec(output->mapToGlobal(at));
}

}  // namespace gaming::client
