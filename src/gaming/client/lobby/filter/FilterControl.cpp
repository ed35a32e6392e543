/*
 * Builds one filter row from a column's operation set, type and stored filter, and reads the row
 * back from its widgets. The constructor fills the operation list, creates the value widgets and
 * the active box, then connects two handlers that keep the enabled states in step. The stored
 * filter only sets the starting state; getFilterValue goes by what the widgets hold at the time of
 * the call. The constructor can stop early and leave widget pointers null, so the methods test
 * them before use.
 */
#include "gaming/client/lobby/filter/FilterControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterUtils.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableData.h"

namespace gaming::client {

namespace {

// Accepts a new text only when each character that differs from the last
// accepted one may be typed into the column's field.
class KeyValidator : public QValidator {
public:
    KeyValidator(int32_t columnType, QObject* parent) : QValidator(parent), columnType(columnType) {}

    // Replays the whole input one code point at a time, giving validateKey each character with the
    // text before it: for "1.5" that is "" with '1', "1" with '.', then "1." with '5'. The first
    // refusal makes the whole text invalid, so a pasted text is held to the same rule as typed
    // keys. An empty text is acceptable.
    State validate(QString& input, int&) const override {
        const std::u32string typed = input.toStdU32String();
        std::string text;
        for (char32_t c : typed) {
            if (!FilterUtils::validateKey(columnType, text, c)) return Invalid;
            text += QString::fromStdU32String(std::u32string(1, c)).toStdString();
        }
        return Acceptable;
    }

private:
    const int32_t columnType;
};

// The fixed choices of a column type, or null when it has none. The pointers refer to static
// lists, so callers must not delete them.
const std::vector<std::string>* listFor(int32_t type) {
    switch (type) {
        case TableConstants::COL_TOURNAMENT_START_TIME:
            return &FilterConstants::START_TIME_LIST();
        case TableConstants::COL_TOURNAMENT_STATUS:
            return &FilterConstants::TOURNAMENT_STATUS_LIST();
        case TableConstants::COL_SITNGO_TOURNAMENT_STATUS:
            return &FilterConstants::SITNGO_TOURNAMENT_STATUS_LIST();
        default:
            return nullptr;
    }
}

}  // namespace

FilterControl::FilterControl(QWidget* parent, std::vector<int32_t> set, std::string name, int32_t type,
                             std::optional<FilterItem> stored, std::shared_ptr<TableData> data)
    : QWidget(parent),
      filterItem(std::move(set)),
      columnName(std::move(name)),
      columnType(type),
      filterValue(std::move(stored)),
      tableData(std::move(data)) {
    // An empty set leaves the row without widgets, and getFilterValue then returns none because
    // operations is null.
    if (filterItem.empty()) return;
    std::string title = columnName;
    if (type == TableConstants::COL_PERCENTAGE) {
        title += " (%)";
    } else if (type == TableConstants::COL_DECIMAL || type == TableConstants::COL_STAKES ||
               type == TableConstants::COL_TOURNAMENT_STAKES) {
        title += " ($)";
    }
    label = new QLabel(QString::fromStdString(title), this);
    label->setGeometry(0, 8, 80, 20);
    label->setToolTip(QString::fromStdString(columnName));

    operations = new QComboBox(this);
    operations->setGeometry(95, 0, 135, 20);
    // A code without a display text is skipped in both the combo box and listedCodes, so that one
    // index fits both. Indexing filterItem instead would go wrong after a skipped code.
    for (int32_t code : filterItem) {
        auto desc = FilterConstants::operationDesc(code);
        if (!desc || desc->empty()) continue;
        listedCodes.push_back(code);
        operations->addItem(QString::fromStdString(*desc));
    }
    int selected = 0;
    if (filterValue) {
        auto at = std::find(listedCodes.begin(), listedCodes.end(), filterValue->getOperationSelected());
        // With codes 10, 11, 0 listed and 11 stored, this selects index 1; a stored code that is
        // not listed leaves the first operation selected.
        if (at != listedCodes.end()) selected = static_cast<int>(at - listedCodes.begin());
        operations->setEnabled(filterValue->isEnabled());
    }
    operations->setCurrentIndex(selected);

    if (type == TableConstants::COL_GAME_TYPE) {
        const auto& types = tableData ? tableData->getValidGameTypes() : std::nullopt;
        // Without game types the row ends here with its label and operations only. value1, value2
        // and active stay null, so getFilterValue gives a disabled item without values.
        if (!types || types->empty()) return;
        auto* box = new QComboBox(this);
        box->setEditable(true);
        box->setGeometry(250, 0, 110, 20);
        for (const GameType* gameType : *types)
            if (gameType) box->addItem(QString::fromStdString(gameType->getGameListName()));
        if (filterValue && filterValue->getValue1() && !filterValue->getValue1()->empty()) {
            // The box is editable, so a stored text that matches no listed game type is still
            // shown.
            box->setCurrentText(QString::fromStdString(*filterValue->getValue1()));
        } else {
            box->setCurrentIndex(0);
        }
        value1 = box;
    } else {
        value1 = makeValue(250, filterValue ? filterValue->getValue1() : std::nullopt, false);
    }
    if (filterValue) value1->setEnabled(filterValue->isEnabled());

    // Only a set that contains the between operation gets a second value; otherwise value2 stays
    // null.
    if (std::find(filterItem.begin(), filterItem.end(), FilterConstants::OPERATION_BETWEEN) !=
        filterItem.end()) {
        auto* andLabel = new QLabel(QString::fromStdString(LanguageMgr::text("00475")), this);
        andLabel->setGeometry(368, 3, 25, 20);
        value2 = makeValue(395, filterValue ? filterValue->getValue2() : std::nullopt, true);
    }

    active = new QCheckBox(this);
    active->setGeometry(535, 0, 20, 20);
    // A row with no stored filter starts out active.
    active->setChecked(!filterValue || filterValue->isEnabled());
    updateEnabled();
    if (value2 && filterValue && betweenSelected()) value2->setEnabled(filterValue->isEnabled());

    // Connected after the starting values are set, so the handlers run only for later changes. A
    // new operation affects just the second value, which needs both the between operation and a
    // ticked active box.
    QObject::connect(operations, &QComboBox::currentIndexChanged, this, [this] {
        if (value2) value2->setEnabled(betweenSelected() && (!active || active->isChecked()));
    });
    QObject::connect(active, &QCheckBox::toggled, this, [this] { updateEnabled(); });
}

bool FilterControl::isListType() const {
    return listFor(columnType) != nullptr;
}

QWidget* FilterControl::makeValue(int x, const std::optional<std::string>& stored, bool second) {
    if (const std::vector<std::string>* list = listFor(columnType)) {
        auto* box = new QComboBox(this);
        box->setGeometry(x, 0, 110, 20);
        for (const std::string& entry : *list) box->addItem(QString::fromStdString(entry));
        int index = -1;
        if (stored) {
            for (size_t i = 0; i < list->size(); ++i)
                if ((*list)[i] == *stored) index = static_cast<int>(i);
        }
        // With nothing stored, or a text no longer in the list, a default applies. The second
        // value takes the last entry, index 14 of the 15 start times. The first takes index 0,
        // except for scheduled tournaments, where index 1 skips announced, so that both status
        // columns begin at registering.
        if (index < 0) {
            if (second) {
                index = static_cast<int>(list->size()) - 1;
            } else {
                index = columnType == TableConstants::COL_TOURNAMENT_STATUS && list->size() > 1 ? 1 : 0;
            }
        }
        box->setCurrentIndex(index);
        return box;
    }
    auto* field = new QLineEdit(this);
    field->setGeometry(x, 0, 110, 20);
    field->setMaxLength(255);
    field->setValidator(new KeyValidator(columnType, field));
    if (stored) field->setText(QString::fromStdString(*stored));
    return field;
}

bool FilterControl::betweenSelected() const {
    const int index = operations ? operations->currentIndex() : -1;
    // The index is -1 while the combo box is empty, so it is checked before the cast.
    return index >= 0 && static_cast<size_t>(index) < listedCodes.size() &&
           listedCodes[static_cast<size_t>(index)] == FilterConstants::OPERATION_BETWEEN;
}

void FilterControl::updateEnabled() {
    const bool on = !active || active->isChecked();
    if (operations) operations->setEnabled(on);
    if (value1) value1->setEnabled(on);
    if (value2) value2->setEnabled(on && betweenSelected());
}

std::string FilterControl::textOf(const QWidget* value) {
    // The value widget is either a line edit or a combo box; a null pointer fails both casts and
    // gives an empty text.
    if (auto* field = qobject_cast<const QLineEdit*>(value)) return field->text().toStdString();
    if (auto* box = qobject_cast<const QComboBox*>(value)) return box->currentText().toStdString();
    return "";
}

std::optional<FilterItem> FilterControl::getFilterValue() const {
    if (!operations) return std::nullopt;
    const int index = operations->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= listedCodes.size()) return std::nullopt;
    FilterItem item;
    item.setOperationSelected(listedCodes[static_cast<size_t>(index)]);
    // An empty field is no value, as in the stored form.
    if (value1 && !textOf(value1).empty()) item.setValue1(textOf(value1));
    if (value2 && !textOf(value2).empty()) item.setValue2(textOf(value2));
    item.setEnabled(active && active->isChecked());
    return item;
}

}  // namespace gaming::client
