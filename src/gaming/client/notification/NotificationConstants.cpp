/*
 * Supplies the button labels, button sets and notification title used by the boxes. All of them
 * live in one Vocabulary object, which the first accessor call builds and later calls share. The
 * accessors return references into it, so they cost no copying and stay valid until static objects
 * are destroyed at exit. Since the texts are fixed at that first call, the language must be chosen
 * before it; a later change of language does not reach them.
 */
#include "gaming/client/notification/NotificationConstants.h"

#include <array>

#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

namespace {

using NC = NotificationConstants;

// Every label and set, built once from the language file of that moment.
struct Vocabulary {
    // Indexed directly by button id, so ID_MOREINFO has to remain the highest id; a new id above
    // it would need a larger array and a wider range check in labelOf().
    std::array<std::string, NC::ID_MOREINFO + 1> labels;
    std::string notificationTitle;
    NC::Buttons ok, okCancel, takeSeatNoThanks, retryExit, closeContinue, okMoreInfo;

    Vocabulary() {
        LanguageMgr* lang = LanguageMgr::getInstance();
        labels[NC::ID_OK] = lang->getText(LanguageConstants::MSG_00137);
        labels[NC::ID_CANCEL] = lang->getText(LanguageConstants::MSG_00138);
        labels[NC::ID_RETRY] = lang->getText(LanguageConstants::MSG_00139);
        labels[NC::ID_EXIT] = lang->getText(LanguageConstants::MSG_00107);
        labels[NC::ID_TAKE_SEAT] = lang->getText(LanguageConstants::MSG_00146);
        labels[NC::ID_NO_THANKS] = lang->getText(LanguageConstants::MSG_00147);
        labels[NC::ID_CLOSE] = lang->getText(LanguageConstants::MSG_00129);
        labels[NC::ID_CONTINUE] = lang->getText(LanguageConstants::MSG_00130);
        labels[NC::ID_MOREINFO] = lang->getText(LanguageConstants::MSG_00131);
        notificationTitle = lang->getText(LanguageConstants::MSG_00128);
        // Copies the label into the button, so the labels must all be filled in before the sets
        // below are built.
        auto b = [this](NC::ButtonId id) { return NC::Button{id, labels[id]}; };
        ok = {b(NC::ID_OK)};
        // The order within a set matters: callers choose the default button by position, so 1 here
        // means Cancel.
        okCancel = {b(NC::ID_OK), b(NC::ID_CANCEL)};
        takeSeatNoThanks = {b(NC::ID_TAKE_SEAT), b(NC::ID_NO_THANKS)};
        retryExit = {b(NC::ID_RETRY), b(NC::ID_EXIT)};
        closeContinue = {b(NC::ID_CLOSE), b(NC::ID_CONTINUE)};
        okMoreInfo = {b(NC::ID_OK), b(NC::ID_MOREINFO)};
    }
};

const Vocabulary& vocabulary() {
    // C++ runs this initialisation once even if several threads make the first call together.
    static const Vocabulary v;
    return v;
}

}  // namespace

// Keeps the order of the labels and makes one button for each, duplicates included; an empty list
// gives an empty set.
NC::Buttons NotificationConstants::customButtons(const std::vector<std::string>& labels) {
    Buttons out;
    out.reserve(labels.size());
    for (const auto& l : labels) out.push_back(custom(l));
    return out;
}

const std::string& NotificationConstants::labelOf(int id) {
    static const std::string none;
    // The check keeps the array index in range. An id of 0, used for buttons with the caller's own
    // label, gets the empty text, as does ID_MOREINFO + 1.
    if (id < ID_OK || id > ID_MOREINFO) return none;
    return vocabulary().labels[id];
}

const std::string& NotificationConstants::BUTTON_OK() {
    return labelOf(ID_OK);
}
const std::string& NotificationConstants::BUTTON_CANCEL() {
    return labelOf(ID_CANCEL);
}
const std::string& NotificationConstants::BUTTON_RETRY() {
    return labelOf(ID_RETRY);
}
const std::string& NotificationConstants::BUTTON_EXIT() {
    return labelOf(ID_EXIT);
}
const std::string& NotificationConstants::BUTTON_TAKE_SEAT() {
    return labelOf(ID_TAKE_SEAT);
}
const std::string& NotificationConstants::BUTTON_NO_THANKS() {
    return labelOf(ID_NO_THANKS);
}
const std::string& NotificationConstants::BUTTON_CLOSE() {
    return labelOf(ID_CLOSE);
}
const std::string& NotificationConstants::BUTTON_CONTINUE() {
    return labelOf(ID_CONTINUE);
}
const std::string& NotificationConstants::BUTTON_MOREINFO() {
    return labelOf(ID_MOREINFO);
}

// The sets are shared and constant; a caller that wants to change one works on a copy, as the
// assignment into a box request does.
const NC::Buttons& NotificationConstants::BUTTONS_OK() {
    return vocabulary().ok;
}
const NC::Buttons& NotificationConstants::BUTTONS_OK_CANCEL() {
    return vocabulary().okCancel;
}
const NC::Buttons& NotificationConstants::BUTTONS_TAKE_SEAT_NO_THANKS() {
    return vocabulary().takeSeatNoThanks;
}
const NC::Buttons& NotificationConstants::BUTTONS_RETRY_EXIT() {
    return vocabulary().retryExit;
}
const NC::Buttons& NotificationConstants::BUTTONS_CLOSE_CONTINUE() {
    return vocabulary().closeContinue;
}
const NC::Buttons& NotificationConstants::BUTTONS_OK_MOREINFO() {
    return vocabulary().okMoreInfo;
}

const std::string& NotificationConstants::NOTIFICATION_TITLE() {
    return vocabulary().notificationTitle;
}

}  // namespace gaming::client
