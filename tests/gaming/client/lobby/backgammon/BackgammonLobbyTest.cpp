// The lobby's backgammon grid and the creation of a backgammon game, on the real lobby window
// and panel: the grid's menu, and the lobby movie's create command through the real dialog to
// the game processor's requests.
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "../panel/LobbyFixture.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/xml/XMLParser.h"

namespace lobbytest {
namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

// Null when the message has no such argument, which the tests use to check for absence.
const Argument* argumentOf(const Message& m, N name) {
    return XMLParser::getArgument(m, name);
}

std::optional<std::string> valueOf(const Message& m, N name) {
    const Argument* a = argumentOf(m, name);
    return a ? a->getValue1() : std::nullopt;
}

// Fills in the create dialog once it shows: a play-money match of 3 for a stake of 2.
void answerCreateDialog(bool cancel) {
    // The dialog is modal and keeps control until it is closed, so it has to be answered from a
    // timer that was started beforehand and fires inside the dialog's own event loop.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, cancel] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Keeps polling until the create window is the active modal one.
        if (!dialog || dialog->objectName() != "CreateBackgammonWindow") return;
        // Stopped before any click, so a timeout during the clicks cannot answer a second time.
        // deleteLater is used because the timer is still emitting.
        poll->stop();
        poll->deleteLater();
        if (cancel) {
            dialog->findChild<QPushButton*>("cancel")->click();
            return;
        }
        dialog->findChild<QRadioButton*>("realMoneyNo")->click();
        dialog->findChild<QRadioButton*>("matchGame")->click();
        dialog->findChild<QSpinBox*>("matchLength")->setValue(3);
        dialog->findChild<QLineEdit*>("stake")->setText("2");
        dialog->findChild<QLineEdit*>("password")->setText("sesame");
        dialog->findChild<QPushButton*>("ok")->click();
    });
    poll->start();
}

// The menu is never opened: emitting aboutToShow is enough to make it update its items for the
// current selection, and has to be repeated after each change.
TEST_F(LobbyFixture, TheBackgammonMenuOffersOnlyCreateWithoutARow) {
    auto grid = showTab("othergames,backgammon", TableConstants::LOBBY_BACKGAMMON_ID, 2);
    ASSERT_TRUE(grid);
    QMenu* menu = grid->getPopupMenu();
    ASSERT_TRUE(menu);
    grid->getTable()->clearSelection();
    emit menu->aboutToShow();
    std::vector<std::string> enabled;
    for (QAction* item : menu->actions())
        if (item->isEnabled() && !item->isSeparator()) enabled.push_back(item->text().toStdString());
    EXPECT_EQ(enabled, std::vector<std::string>{LanguageMgr::text("00413")});

    // A selected row offers all five; pinning it turns the first item into unpinning.
    grid->getTable()->selectRow(0);
    // The grid takes over a selection with a delay, so the test waits for it before asking for the
    // item.
    ASSERT_TRUE(await([&] { return grid->getCurrentSelection() != nullptr; }));
    ASSERT_TRUE(std::dynamic_pointer_cast<BackgammonGameKeyData>(grid->getCurrentlySelectedItem()));
    emit menu->aboutToShow();
    for (QAction* item : menu->actions()) EXPECT_TRUE(item->isEnabled());
    menu->actions().front()->trigger();
    // Pinning arrives later as well; the label may only be checked once the key reports it.
    ASSERT_TRUE(await([&] {
        auto key = grid->getCurrentlySelectedItem();
        return key && key->isSticky();
    }));
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().front()->text().toStdString(), LanguageMgr::text("00414"));
}

TEST_F(LobbyFixture, JoiningFromTheBackgammonMenuWatchesTheGame) {
    auto grid = showTab("othergames,backgammon", TableConstants::LOBBY_BACKGAMMON_ID, 2);
    ASSERT_TRUE(grid);
    grid->getTable()->selectRow(0);
    ASSERT_TRUE(await([&] { return grid->getCurrentSelection() != nullptr; }));
    const std::string key = grid->getCurrentlySelectedItem()->getKey();
    // The key begins with the instance id, which ends at the first '|'.
    const int64_t id = std::stoll(key.substr(0, key.find('|')));
    // "Join": the player's own window arrangement.
    grid->getPopupMenu()->actions().at(2)->trigger();
    std::shared_ptr<Message> join;
    // Other requests may come first and are skipped. The loop gives up after 20, and an empty
    // result just counts as one more try.
    for (int i = 0; i < 20 && !(join && join->getFunctionName() == FunctionNameEnum::JOIN_GAME); ++i)
        join = hub->nextRequest();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getFunctionName(), FunctionNameEnum::JOIN_GAME);
    EXPECT_EQ(join->getInstanceId(), id);
    // A join without a seat is what makes the player a watcher.
    EXPECT_FALSE(argumentOf(*join, N::SEAT));
}

TEST_F(LobbyFixture, TheCreateCommandOpensTheDialogAndCreatesTheMatch) {
    // Must be armed before the command, since the command brings up the modal dialog.
    answerCreateDialog(false);
    panel->onSocketCommand("update", "system action createBackgammon");
    auto ask = hub->nextRequest(10s);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->getFunctionName(), FunctionNameEnum::GET_SERVER_ID);
    // The dialog chose play money, so the play-money id is asked for.
    EXPECT_EQ(valueOf(*ask, N::GAME_TYPE_ID), std::to_string(GameType::BACKGAMMON.getPlayMoneyGameTypeId()));

    // The server named, the game is created on it with the dialog's values.
    auto server =
        Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::GET_SERVER_ID);
    // The answer carries the id of the request so that the processor can match the two.
    server->setId(ask->getId());
    Argument ok(N::RESULT);
    ok.setCode1(C::SUCCESS);
    server->getFunction()->getArgument().push_back(ok);
    server->getFunction()->getArgument().push_back(Argument::data(N::SERVER_ID, "9"));
    Shared::get().processor->processGameAdminResponse(server);
    auto create = hub->nextRequest(10s);
    ASSERT_TRUE(create);
    EXPECT_EQ(create->getFunctionName(), FunctionNameEnum::CREATE_GAME);
    // 9 is the server named in the answer above. The dialog's single stake "2" fills both limits
    // as "2.00".
    EXPECT_EQ(create->getServerId(), 9);
    EXPECT_EQ(valueOf(*create, N::MIN_STAKE), "2.00");
    EXPECT_EQ(valueOf(*create, N::MAX_STAKE), "2.00");
    EXPECT_EQ(valueOf(*create, N::MAX_LENGTH), "3");
    EXPECT_EQ(valueOf(*create, N::PASSWORD), "sesame");

    // The server's answer opens the game and joins it with the password.
    auto created =
        Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::CREATE_GAME);
    // The new game's id first becomes known here and must come back in the join request.
    created->setInstanceId(6001);
    created->setServerId(9);
    created->getFunction()->getArgument().push_back(ok);
    Shared::get().processor->processGameMessage(created);
    std::shared_ptr<Message> join;
    for (int i = 0; i < 20 && !(join && join->getFunctionName() == FunctionNameEnum::JOIN_GAME); ++i)
        join = hub->nextRequest();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getInstanceId(), 6001);
    // The password is not in the server's answer, so it must have been kept from the dialog.
    EXPECT_EQ(valueOf(*join, N::PASSWORD), "sesame");
}

TEST_F(LobbyFixture, ACancelledCreateDialogSendsNothing) {
    answerCreateDialog(true);
    panel->onSocketCommand("update", "system action createBackgammon");
    // Nothing may be sent within a second and a half, not even the question for a server.
    EXPECT_FALSE(hub->nextRequest(1500ms));
}

}  // namespace
}  // namespace lobbytest
