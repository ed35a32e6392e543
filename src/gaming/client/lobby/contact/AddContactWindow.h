#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <cstdint>
#include <optional>
#include <string>

#include "gaming/client/window/ClientWindow.h"

namespace gaming::client {

class GameClient;

// The dialog in which the player names a new contact and picks his tag kind.
// Modal; UI thread.
class AddContactWindow : public ClientWindow {
public:
    AddContactWindow(QWidget* parentShell, GameClient* client);
    ~AddContactWindow() override;

    // Shows the dialog and waits: the label of the button that closed it, none
    // when it was closed otherwise.
    std::optional<std::string> open();
    // The nickname typed at OK (none when left empty) and the chosen tag's id.
    const std::optional<std::string>& getNickName() const { return nickName; }
    int32_t getTagId() const { return tagId; }

    // The parts a test fills in and presses.
    QDialog* getShell() const { return shell.data(); }
    QLineEdit* getNickNameField() const { return nickNameField.data(); }
    QToolButton* getTagButton() const { return tagButton.data(); }
    // Takes a tag kind as the menu's item does.
    void chooseTag(int32_t tagId);
    void pressOk();
    void pressCancel();

    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {}  // no grid

private:
    GameClient* const client;
    QPointer<QDialog> shell;
    QPointer<QLineEdit> nickNameField;
    QPointer<QToolButton> tagButton;
    std::optional<std::string> pressed;
    std::optional<std::string> nickName;
    int32_t tagId = 0;
    int32_t chosenTagId = 0;
};

}  // namespace gaming::client
