/*
 * Builds a fixed-size modal dialog with a nickname field, a tag button with a drop-down menu, and
 * OK and Cancel. The constructor makes the widgets and preselects the first tag kind; open() then
 * runs the dialog and returns the label recorded by whichever button ended it. The icon on the
 * button follows chooseTag at once, but the nickname and tag id that callers read change only in
 * pressOk. They are therefore meaningful only after open() has returned the OK label.
 */
#include "gaming/client/lobby/contact/AddContactWindow.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "gaming/client/GameClient.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/DialogFrame.h"
#include "gaming/client/window/MenuText.h"

namespace gaming::client {

using LobbyUi::text;

namespace {

// Null when there is no client, no lobby options or no tag list, so callers test one pointer
// instead of three.
std::shared_ptr<LobbyOptionsData::TagList> tagKinds(GameClient* client) {
    auto options = client ? client->getLobbyOptions() : nullptr;
    return options ? options->getTagOptions() : nullptr;
}

// Falls back to an empty QIcon when the tag has no image data or its pixmap is null, so a tag
// without a picture still gets its menu entry.
QIcon tagIcon(const TagOptionsData& tag, bool large) {
    ImageMgr* images = ImageMgr::getInstance();
    const TagData* data = images ? images->getTagData(tag.getTagIndex()) : nullptr;
    const auto& pixmap = data ? (large ? data->getLargeIcon() : data->getTagIcon()) : nullptr;
    return pixmap && !pixmap->isNull() ? QIcon(*pixmap) : QIcon();
}

}  // namespace

AddContactWindow::AddContactWindow(QWidget* parentShell, GameClient* client)
    : ClientWindow(client ? client->getDisplay() : nullptr, parentShell), client(client) {
    shell = new QDialog(parentShell, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                         Qt::MSWindowsFixedSizeDialogHint);
    shell->setObjectName("addContactWindow");
    shell->setWindowModality(Qt::ApplicationModal);
    shell->setWindowTitle(text("00375"));
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    shell->setFixedSize(320, 240);
    DialogFrame::useStandardColours(shell);
    // Centres the dialog over the parent: a parent at (100, 50) sized 1000 x 700 gives x = 100 +
    // 680 / 2 = 440 and y = 50 + 460 / 2 = 280.
    if (parentShell) {
        const QRect r = parentShell->geometry();
        shell->move(r.x() + (r.width() - 320) / 2, r.y() + (r.height() - 240) / 2);
    }

    (new QLabel(text("00376"), shell))->setGeometry(20, 30, 280, 20);
    nickNameField = new QLineEdit(shell);
    nickNameField->setObjectName("nickName");
    nickNameField->setGeometry(20, 52, 280, 22);
    (new QLabel(text("00714"), shell))->setGeometry(20, 90, 280, 20);
    tagButton = new QToolButton(shell);
    tagButton->setObjectName("tag");
    tagButton->setGeometry(20, 112, 64, 48);
    tagButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(tagButton);
    if (auto tags = tagKinds(client)) {
        for (const auto& tag : *tags) {
            if (!tag) continue;
            QString name = QString::fromStdString(tag->getTagText().value_or("")).replace('_', ' ');
            QAction* item = menu->addAction(tagIcon(*tag, false), MenuText::label(name));
            // The id is copied into the handler, so the menu action does not depend on the tag
            // list staying alive.
            const int32_t id = tag->getTagId();
            QObject::connect(item, &QAction::triggered, shell.data(), [this, id] { chooseTag(id); });
        }
        // The first kind until the player picks another.
        if (!tags->empty() && tags->front()) chooseTag(tags->front()->getTagId());
    }
    tagButton->setMenu(menu);

    auto* ok = new QPushButton(QString::fromStdString(NotificationConstants::BUTTON_OK()), shell);
    ok->setObjectName("ok");
    ok->setGeometry(70, 190, 80, 24);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromStdString(NotificationConstants::BUTTON_CANCEL()), shell);
    cancel->setObjectName("cancel");
    cancel->setGeometry(170, 190, 80, 24);
    QObject::connect(ok, &QPushButton::clicked, shell.data(), [this] { pressOk(); });
    QObject::connect(cancel, &QPushButton::clicked, shell.data(), [this] { pressCancel(); });
}

AddContactWindow::~AddContactWindow() {
    // The QPointer is null if the parent widget has already destroyed the dialog, which prevents a
    // second deletion.
    if (shell) shell->deleteLater();
}

// Keeps the choice in chosenTagId only; tagId waits for OK, so a choice followed by Cancel never
// reaches getTagId. An id that matches no tag is still stored, but the button keeps its icon.
void AddContactWindow::chooseTag(int32_t id) {
    chosenTagId = id;
    if (!tagButton) return;
    if (auto tags = tagKinds(client))
        for (const auto& tag : *tags)
            if (tag && tag->getTagId() == id) tagButton->setIcon(tagIcon(*tag, true));
}

void AddContactWindow::pressOk() {
    // The results are stored before accept(), because accept() ends the exec() loop in open(),
    // whose caller then reads them. The text is taken as typed, so a single space counts as a
    // nickname.
    const std::string typed = nickNameField ? nickNameField->text().toStdString() : std::string();
    nickName = typed.empty() ? std::nullopt : std::optional<std::string>(typed);
    tagId = chosenTagId;
    pressed = NotificationConstants::BUTTON_OK();
    if (shell) shell->accept();
}

// Leaves nickName and tagId as they were, so after an earlier OK they still hold that round's
// values.
void AddContactWindow::pressCancel() {
    pressed = NotificationConstants::BUTTON_CANCEL();
    if (shell) shell->reject();
}

std::optional<std::string> AddContactWindow::open() {
    if (!shell) return std::nullopt;
    // Cleared before each run, so closing with the close box or Escape, which passes through
    // neither button handler, returns none and not the label of the previous run.
    pressed.reset();
    nickNameField->setFocus();
    shell->exec();
    return pressed;
}

}  // namespace gaming::client
