/*
 * Shows four dependent drop-down lists (game type, table type, stakes, minimum players) and turns
 * the choices into a table search. The game-type index picks a QuickStartData row; row and table
 * type give the seat count, which in turn decides the stakes and minimum-player entries. Refills
 * therefore run in that order, with the filling flag set so that their change signals save nothing
 * halfway. The four choices are kept as one text in the client options and restored when the panel
 * is built.
 */
#include "gaming/client/lobby/quickstart/QuickStartPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "gaming/client/GameClient.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/quickstart/QuickStartData.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// Selects the last item whose text is the one given; false when none is.
bool selectLast(QComboBox* combo, const std::string& text) {
    // Searches from the end, so the last of several equal texts wins. When nothing matches, the
    // current selection stays as it was, and callers rely on that for their defaults.
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (combo->itemText(i).toStdString() != text) continue;
        combo->setCurrentIndex(i);
        return true;
    }
    return false;
}

}  // namespace

// This text is both shown and stored, and the stored copy is matched against freshly built names.
// If the wording changes, the old choice is no longer found and the first row is selected.
std::string QuickStartPanel::buildGameTypeName(const QuickStartData& row) {
    return row.getStakesType()->getGameListText() + " " + row.getGameType()->getGameListName();
}

std::string QuickStartPanel::buildFullTableType(int seats) {
    return LanguageMgr::text("00160") + " - " + std::to_string(seats) + " " + LanguageMgr::text("00261");
}

std::string QuickStartPanel::buildShortHandedType(int seats) {
    return LanguageMgr::text("00407") + " - " + std::to_string(seats) + " " + LanguageMgr::text("00261");
}

std::string QuickStartPanel::buildHeadsUpType() {
    return LanguageMgr::text("00408") + " - 2 " + LanguageMgr::text("00261");
}

// The index must follow the order in which updateTableTypes adds its entries. For 9 full and 6
// short-handed seats, indexes 0, 1 and 2 give 9, 6 and 2. With no short-handed entry, heads-up
// moves up to index 1, hence the 2 there. No selection (-1) counts as a full table.
int QuickStartPanel::getMaxPlayers(const QuickStartData& row, int tableTypeIndex) {
    switch (tableTypeIndex) {
        case 0:
            return row.getFullTable();
        case 1:
            return row.getShortHanded() != 0 ? row.getShortHanded() : 2;
        case 2:
            return 2;
        default:
            return row.getFullTable();
    }
}

QuickStartPanel::QuickStartPanel(std::weak_ptr<FlashPanel> flashPanel, GameClient* client, QWidget* parent)
    : flashPanel(std::move(flashPanel)), client(client) {
    panel = new QWidget(parent);
    panel->setObjectName("quickStart");
    panel->setGeometry(DEFAULT_X, DEFAULT_Y, DEFAULT_WIDTH, DEFAULT_HEIGHT);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    // A plain child widget does not paint its palette background unless this is set.
    panel->setAutoFillBackground(true);
    createContents();
}

QuickStartPanel::~QuickStartPanel() = default;

// Relies on createContents adding one item per table row in table order. An index of -1 or one
// past the end falls back to row 0. The game-type list must exist before this is called.
const QuickStartData& QuickStartPanel::selectedRow() const {
    const auto rows = QuickStartData::table();
    const int index = gameTypeCombo->currentIndex();
    return rows[index >= 0 && static_cast<size_t>(index) < rows.size() ? static_cast<size_t>(index) : 0];
}

void QuickStartPanel::createContents() {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto addList = [&](const char* labelKey, const char* name) {
        auto* label = new QLabel(QString::fromStdString(LanguageMgr::text(labelKey)), panel);
        layout->addWidget(label);
        auto* combo = new QComboBox(panel);
        combo->setObjectName(name);
        combo->setEditable(false);
        layout->addWidget(combo);
        return combo;
    };

    std::optional<std::string> stored;
    if (auto options = client ? client->getOptionsData() : nullptr) stored = options->getQuickStartDefaults();
    const auto rows = QuickStartData::table();
    // Starting values when nothing usable is stored: the first row at a full table, with stakes
    // and minimum players left to the update methods.
    Defaults defaults{buildGameTypeName(rows[0]), buildFullTableType(rows[0].getFullTable()), std::nullopt,
                      std::nullopt};
    bool storedDefaults = false;
    if (stored) {
        const StringUtils::Pieces parts = StringUtils::split(*stored, "|");
        // The parts are game type, table type, stakes and minimum players, in the order
        // saveDefaults writes them. Further parts are ignored; with fewer than four the starting
        // values stand.
        if (parts.size() >= 4) {
            defaults = Defaults{parts[0].value_or(""), parts[1].value_or(""), parts[2], parts[3]};
            storedDefaults = true;
        }
    }

    filling = true;
    gameTypeCombo = addList("00409", "gameType");
    for (const QuickStartData& row : rows)
        gameTypeCombo->addItem(QString::fromStdString(buildGameTypeName(row)));
    const bool gameTypeFound = selectLast(gameTypeCombo, defaults.gameType);
    if (!gameTypeFound) gameTypeCombo->setCurrentIndex(0);

    tableTypeCombo = addList("00410", "tableType");
    // The stored table type is tried just when its game type was found; otherwise the full table
    // stays selected. The table list must be filled before the seat count is read from it.
    updateTableTypes(selectedRow(), gameTypeFound ? std::optional<Defaults>(defaults) : std::nullopt);
    const int maxPlayers = getMaxPlayers(selectedRow(), tableTypeCombo->currentIndex());

    gameStakesCombo = addList("00244", "stakes");
    updateStakesCombo(selectedRow(), maxPlayers, storedDefaults ? defaults.stakes : std::nullopt);

    minPlayersCombo = addList("00412", "minPlayers");
    updateMinPlayersCombo(maxPlayers, storedDefaults ? defaults.minPlayers : std::nullopt);
    layout->addStretch(1);
    filling = false;

    // A first run remembers what it shows; a defaults text too short to read is kept until the
    // player changes a choice.
    if (!stored) saveDefaults();

    // Connected after the lists are filled and the first save is done, so building the panel
    // triggers none of these handlers.
    QObject::connect(tableTypeCombo, &QComboBox::currentIndexChanged, panel, [this](int) {
        if (!filling) tableTypeChanged();
    });
    QObject::connect(gameTypeCombo, &QComboBox::currentIndexChanged, panel, [this](int) {
        if (!filling) gameTypeChanged();
    });
    QObject::connect(gameStakesCombo, &QComboBox::currentIndexChanged, panel, [this](int) {
        if (!filling) saveDefaults();
    });
    QObject::connect(minPlayersCombo, &QComboBox::currentIndexChanged, panel, [this](int) {
        if (!filling) saveDefaults();
    });
}

// Clearing and refilling emits change signals, so callers set filling first. The full table is
// selected before the stored type is tried and remains when that type is not offered.
void QuickStartPanel::updateTableTypes(const QuickStartData& row, const std::optional<Defaults>& defaults) {
    tableTypeCombo->clear();
    tableTypeCombo->addItem(QString::fromStdString(buildFullTableType(row.getFullTable())));
    if (row.getShortHanded() != 0)
        tableTypeCombo->addItem(QString::fromStdString(buildShortHandedType(row.getShortHanded())));
    if (row.isHeadsUp()) tableTypeCombo->addItem(QString::fromStdString(buildHeadsUpType()));
    tableTypeCombo->setCurrentIndex(0);
    if (defaults) selectLast(tableTypeCombo, defaults->tableType);
}

void QuickStartPanel::updateStakesCombo(const QuickStartData& row, int maxPlayers,
                                        const std::optional<std::string>& stakes) {
    auto mgr = GameStakesMgr::getInstance();
    // Quick start seats real-money players only.
    const GameStakesMgr::Texts* entries =
        mgr ? mgr->getQuickStartStakes(true, GameTypeUtils::usesAntesForCashGames(row.getGameType()),
                                       GameTypeUtils::usesBlindsForCashGames(row.getGameType()), maxPlayers)
            : nullptr;
    if (entries) {
        gameStakesCombo->clear();
        const std::string prefix = row.getStakesType()->getText();
        for (const std::string& entry : *entries) {
            // Keeps the entries that start with the row's limit text, then cuts that text and the
            // space after it. With the prefix "X", the entry "X 5/10" is shown as "5/10".
            if (entry.rfind(prefix, 0) != 0) continue;
            std::string shown = entry;
            const size_t at = shown.find(prefix + " ");
            if (at != std::string::npos) shown.erase(at, prefix.size() + 1);
            gameStakesCombo->addItem(QString::fromStdString(shown));
        }
    }
    // An empty list ends at -1, which buttonClicked takes as having no stakes to search at.
    // Otherwise the first entry stands unless the wanted one is found.
    gameStakesCombo->setCurrentIndex(gameStakesCombo->count() > 0 ? 0 : -1);
    if (stakes) selectLast(gameStakesCombo, *stakes);
}

void QuickStartPanel::updateMinPlayersCombo(int maxPlayers, const std::optional<std::string>& minPlayers) {
    minPlayersCombo->clear();
    // Entries run from 0 to maxPlayers - 1, so an entry's index is the number it stands for; entry
    // 0 shows a language text instead of a digit.
    for (int n = 0; n < maxPlayers; ++n)
        minPlayersCombo->addItem(n == 0 ? QString::fromStdString(LanguageMgr::text("00165"))
                                        : QString::fromStdString(std::to_string(n)));
    // Starts at 2, or at 1 for two seats: 9 seats give entries 0 to 8 and index 2, 2 seats give
    // entries 0 and 1 and index 1. The count limits the index for very small tables.
    minPlayersCombo->setCurrentIndex(std::min(maxPlayers == 2 ? 1 : 2, minPlayersCombo->count() - 1));
    if (minPlayers) {
        // Compares texts instead of parsing, so a stored value that is no number, or is too large
        // for this table, such as "7" at 6 seats, leaves the default selected.
        for (int n = 0; n < minPlayersCombo->count(); ++n)
            if (std::to_string(n) == *minPlayers) minPlayersCombo->setCurrentIndex(n);
    }
}

void QuickStartPanel::saveDefaults() {
    auto options = client ? client->getOptionsData() : nullptr;
    if (!options) return;
    // createContents splits this text at "|", so the order and number of parts must match there.
    // The minimum is stored as an index because the text of entry 0 depends on the language.
    const std::string text = gameTypeCombo->currentText().toStdString() + "|" +
                             tableTypeCombo->currentText().toStdString() + "|" +
                             gameStakesCombo->currentText().toStdString() + "|" +
                             std::to_string(std::max(0, minPlayersCombo->currentIndex()));
    options->setQuickStartDefaults(text);
    client->setPropertiesFromOptions();
}

// Resets the three dependent lists to their defaults for the new game. Table types come first,
// since the seat count is read from that list. With filling set, the refills do not start
// tableTypeChanged, and one save at the end records a matching set of choices.
void QuickStartPanel::gameTypeChanged() {
    filling = true;
    updateTableTypes(selectedRow(), std::nullopt);
    const int maxPlayers = getMaxPlayers(selectedRow(), tableTypeCombo->currentIndex());
    updateStakesCombo(selectedRow(), maxPlayers, std::nullopt);
    updateMinPlayersCombo(maxPlayers, std::nullopt);
    filling = false;
    saveDefaults();
}

// The table types depend on the game alone, so that list is left as it is and just the two lists
// that depend on the seat count are refilled.
void QuickStartPanel::tableTypeChanged() {
    filling = true;
    const int maxPlayers = getMaxPlayers(selectedRow(), tableTypeCombo->currentIndex());
    updateStakesCombo(selectedRow(), maxPlayers, std::nullopt);
    updateMinPlayersCombo(maxPlayers, std::nullopt);
    filling = false;
    saveDefaults();
}

void QuickStartPanel::buttonClicked() {
    const QuickStartData& row = selectedRow();
    const int maxPlayers = getMaxPlayers(row, tableTypeCombo->currentIndex());
    if (gameStakesCombo->currentIndex() < 0) {
        // No stakes to search at: nothing stored for these choices.
        LogMgr::writeToLog("Quick start: no stakes are offered for " +
                           gameTypeCombo->currentText().toStdString());
        LogMgr::displayMessage(client ? client->getLobby() : nullptr, nullptr, LanguageMgr::text("00290"),
                               LanguageMgr::text("00292"));
        return;
    }
    // The list shows stakes without their limit, so the limit's key is put in front again for the
    // lookup.
    const std::string stakesText =
        std::string(row.getStakesType()->getKey()) + " " + gameStakesCombo->currentText().toStdString();
    auto mgr = GameStakesMgr::getInstance();
    const std::string stakes =
        mgr ? mgr->getStakesForQuickStartGameList(
                  stakesText, true, GameTypeUtils::usesAntesForCashGames(row.getGameType()),
                  GameTypeUtils::usesBlindsForCashGames(row.getGameType()), maxPlayers)
            : std::string();
    // The click does nothing when the flash panel is gone or is not a LobbyFlashPanel.
    auto lobby = std::dynamic_pointer_cast<LobbyFlashPanel>(flashPanel.lock());
    if (!lobby) return;
    // The index can be passed as the minimum number of players because the entries count up from
    // 0.
    lobby->handleQuickStart({row.getListType()}, maxPlayers, stakes,
                            std::max(0, minPlayersCombo->currentIndex()));
}

void QuickStartPanel::resize(int designWidth, int designHeight, int newWidth, int newHeight) {
    // A design size of zero would make the division in scale infinite, which cannot be converted
    // to int.
    if (!panel || designWidth <= 0 || designHeight <= 0) return;
    auto scale = [](int value, int design, int actual) {
        // Scales the default geometry, not the current one, so repeated resizing does not add up
        // rounding losses. A value of 100 in a design of 800 becomes 150 at 1200; fractions are
        // cut off.
        return static_cast<int>(static_cast<float>(value) / static_cast<float>(design) *
                                static_cast<float>(actual));
    };
    panel->setGeometry(scale(DEFAULT_X, designWidth, newWidth), scale(DEFAULT_Y, designHeight, newHeight),
                       scale(DEFAULT_WIDTH, designWidth, newWidth),
                       scale(DEFAULT_HEIGHT, designHeight, newHeight));
}

void QuickStartPanel::show(bool visible) {
    // The task holds a weak pointer, so it neither keeps the panel alive nor touches one that is
    // gone by the time it runs.
    std::weak_ptr<QuickStartPanel> weak = weak_from_this();
    GameClient::runAsAsync("QuickStartPanel show", [weak, visible] {
        try {
            auto self = weak.lock();
            if (!self || !self->panel) return;
            self->panel->setVisible(visible);
            // Over the lobby movie while shown; under it while hidden.
            if (visible) {
                self->panel->raise();
            } else {
                self->panel->lower();
            }
        } catch (const std::exception& e) {
            LogMgr::writeToLog("Error occurred showing table", e);
        }
    });
}

void QuickStartPanel::dispose() {
    // Deleting the widget also deletes the lists inside it and ends the signal connections; Qt
    // takes it off its parent, so the parent does not delete it again.
    if (panel) delete panel.data();
}

}  // namespace gaming::client
