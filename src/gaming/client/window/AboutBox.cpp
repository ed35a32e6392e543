/*
 * Builds the about dialog from details that were stored beforehand. setDetails replaces the shared
 * record under a mutex, and open copies it under the same mutex before it creates widgets, so a
 * later setDetails does not change a box already on screen. A box opened before the first
 * setDetails shows empty values.
 */
#include "gaming/client/window/AboutBox.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <mutex>

#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

struct Details {
    std::string roomName, supportEmail, version;
};

std::mutex& detailsLock() {
    static std::mutex m;
    return m;
}
Details& details() {
    static Details d;
    return d;
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

void AboutBox::setDetails(const std::string& roomName, const std::string& supportEmail,
                          const std::string& version) {
    std::lock_guard g(detailsLock());
    details() = {roomName, supportEmail, version};
}

QDialog* AboutBox::open(QWidget* parent) {
    // Working on a copy keeps the lock short: it is not held while texts are looked up and widgets
    // are built.
    Details d;
    {
        std::lock_guard g(detailsLock());
        d = details();
    }
    auto* box = new QDialog(parent);
    box->setObjectName("aboutBox");
    // Closing deletes the dialog together with its child widgets, so the returned pointer must not
    // be used after that; a caller that keeps it needs a QPointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setFixedSize(300, 200);
    box->setWindowTitle(q(LanguageMgr::text(LanguageConstants::MSG_00132) + " " + d.roomName));
    if (auto* images = ImageMgr::getInstance()) box->setWindowIcon(images->getClientIcon());

    auto* versionGroup = new QGroupBox(q(LanguageMgr::text(LanguageConstants::MSG_00133)), box);
    versionGroup->setGeometry(10, 10, 275, 50);
    auto* versionLabel =
        new QLabel(q(LanguageMgr::text(LanguageConstants::MSG_00134) + ": " + d.version), versionGroup);
    versionLabel->setObjectName("versionLabel");
    versionLabel->setTextFormat(Qt::PlainText);
    versionLabel->setGeometry(20, 20, 250, 25);

    auto* supportGroup = new QGroupBox(q(LanguageMgr::text(LanguageConstants::MSG_00135)), box);
    supportGroup->setGeometry(10, 70, 275, 60);
    // The address is put in place of the marker in the translated sentence, so each language
    // decides where it stands.
    std::string support = StringUtils::replaceAll(LanguageMgr::text(LanguageConstants::MSG_00136),
                                                  std::string_view(LanguageConstants::PARAM_SUPPORT_EMAIL),
                                                  std::string_view(d.supportEmail));
    auto* supportLabel = new QLabel(q(support), supportGroup);
    supportLabel->setObjectName("supportLabel");
    // The address comes from the client's properties: shown as written, never as markup or a link.
    supportLabel->setTextFormat(Qt::PlainText);
    supportLabel->setWordWrap(true);
    supportLabel->setGeometry(20, 20, 250, 30);

    auto* ok = new QPushButton(q(LanguageMgr::text(LanguageConstants::MSG_00137)), box);
    ok->setObjectName("okButton");
    // Centred in the fixed width: (300 - 80) / 2 = 110.
    ok->setGeometry(110, 140, 80, 20);
    QObject::connect(ok, &QPushButton::clicked, box, &QDialog::close);

    box->show();
    return box;
}

}  // namespace gaming::client
