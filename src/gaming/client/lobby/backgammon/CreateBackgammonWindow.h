#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/utils/Decimal.h"
#include "gaming/client/window/ClientWindow.h"

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace gaming::client {

// The small modal dialog in which the player sets up a backgammon game: a
// single game or a match, real or play money, the stake and the limit or the
// match length, the doubling rules and a password. The amounts are checked
// against the site's backgammon stakes; a refused value shows a warning and
// keeps the dialog open. UI thread only.
class CreateBackgammonWindow : public ClientWindow {
public:
    static constexpr int WIDTH = 240;
    static constexpr int SINGLE_HEIGHT = 405;
    static constexpr int MATCH_HEIGHT = 345;
    static constexpr const char* DEFAULT_MIN_STAKE = "0.25";
    static constexpr const char* DEFAULT_MAX_LIMIT = "100.00";

    explicit CreateBackgammonWindow(QWidget* parentShell);
    ~CreateBackgammonWindow() override;

    // Builds and shows the dialog over the parent and runs the UI's events until it is closed;
    // returns the label of the button that closed it (none for the close box).
    std::optional<std::string> open();

    std::optional<Decimal> getStake() const { return stake; }
    std::optional<Decimal> getLimit() const { return limit; }
    int32_t getMatchLength() const { return matchLength; }
    std::optional<std::string> getPassword() const { return password; }
    bool isRealMoney() const { return realMoney; }
    bool isDoublingAllowed() const { return doublingAllowed; }
    bool isBeaversAllowed() const { return beaversAllowed; }
    bool isAutomaticDoublesEnabled() const { return automaticDoublesEnabled; }
    void setAutomaticDoublesEnabled(bool on) { automaticDoublesEnabled = on; }
    bool isCrawfordRuleEnabled() const { return crawfordRuleEnabled; }
    bool isJacobyRuleEnabled() const { return jacobyRuleEnabled; }
    std::optional<std::string> getButtonSelected() const { return buttonSelected; }
    std::optional<Decimal> getMinStake() const { return minStake; }
    std::optional<Decimal> getMaxLimit() const { return maxLimit; }

    // The dialog has no grids.
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {}  // no grids

    // The smallest stake and the largest limit of the site's first backgammon stakes row for the
    // money type; 0.25 and 100.00 without one.
    void setMinMaxStakes(bool real);
    // Whether a typed key may change a number field: editing and navigation keys always, else
    // a digit (or "." when `decimal`) while the field has a text.
    static bool verifyNumericTextCharacter(const std::optional<std::string>& text, int key, bool decimal);
    // The text as an amount with two fraction digits, truncated; none for no text or no number.
    static std::optional<Decimal> getDollarValueFromText(const std::optional<std::string>& text);

    // The dialog while it is open (tests reach its controls by their object names).
    QDialog* getShell() const { return shell.data(); }
    // The OK step: checks the values and closes the dialog when they are accepted.
    void okPressed();

private:
    void createContents();
    void showSingleGame();
    void showMatch();
    void doublingChanged();
    void stakeFocusChanged();
    void limitFocusChanged();
    void warn(const std::string& text);

    std::optional<Decimal> minStake;
    std::optional<Decimal> stake;
    std::optional<Decimal> maxLimit;
    std::optional<Decimal> limit;
    int32_t matchLength = 1;
    std::optional<std::string> password;
    std::optional<std::string> buttonSelected;
    bool realMoney = false;
    bool doublingAllowed = true;
    bool crawfordRuleEnabled = true;
    bool jacobyRuleEnabled = true;
    bool beaversAllowed = true;
    bool automaticDoublesEnabled = true;

    QPointer<QDialog> shell;
    QPointer<QRadioButton> singleRadio, matchRadio, realYes, realNo;
    QPointer<QLabel> limitLabel, lengthLabel, beaverLabel, autoLabel, jacobyLabel, crawfordLabel,
        passwordLabel;
    QPointer<QLabel> stakeLabel, warning;
    QPointer<QLineEdit> stakeField, limitField, passwordField;
    QPointer<QSpinBox> lengthSpinner;
    QPointer<QCheckBox> doublingBox, beaverBox, autoBox, jacobyBox, crawfordBox;
    QPointer<QPushButton> okButton, cancelButton;
};

}  // namespace gaming::client
