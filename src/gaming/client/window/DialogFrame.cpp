/*
 * Gives dialogs a common palette and builds fixed-size, application-modal boxes placed over a
 * parent. Both factory methods set title, icon, size and position, then finish with
 * useStandardColours. The returned dialog is not yet shown; runModal can then run it, delete it
 * and clear the caller's pointer.
 */
#include "gaming/client/window/DialogFrame.h"

#include <QDialog>
#include <QPalette>
#include <QWidget>

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/image/ImageMgr.h"

namespace gaming::client {

void DialogFrame::useStandardColours(QWidget* widget, Roles roles, bool foreground) {
    // Starting from the widget's current palette leaves the roles not set below as they were.
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, FlashConstants::STANDARD_BACKGROUND);
    if (roles != Roles::Window) p.setColor(QPalette::Button, FlashConstants::STANDARD_BACKGROUND);
    if (roles == Roles::All) p.setColor(QPalette::Base, FlashConstants::STANDARD_BACKGROUND);
    if (foreground) {
        p.setColor(QPalette::WindowText, FlashConstants::STANDARD_FOREGROUND);
        if (roles != Roles::Window) p.setColor(QPalette::ButtonText, FlashConstants::STANDARD_FOREGROUND);
        if (roles == Roles::All) p.setColor(QPalette::Text, FlashConstants::STANDARD_FOREGROUND);
    }
    widget->setPalette(p);
    // Without this a child widget would not have its background painted in the Window colour.
    widget->setAutoFillBackground(true);
}

QDialog* DialogFrame::makeModalShell(QWidget* parent, const std::string& objectName, const std::string& title,
                                     int width, int height) {
    auto* shell = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                          Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    shell->setObjectName(QString::fromStdString(objectName));
    // The box must outlive its closing so that its state can still be read; runModal or the owner
    // deletes it.
    shell->setAttribute(Qt::WA_DeleteOnClose, false);
    shell->setWindowModality(Qt::ApplicationModal);
    shell->setWindowTitle(QString::fromStdString(title));
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    shell->setFixedSize(width, height);
    if (parent) {
        // Centred over the parent, also when the parent is the smaller one;
        // both placed by their inner areas, which frames of any size leave alike.
        const QRect p = parent->geometry();
        // A parent at x 100, 800 wide, puts a 300 wide box at 350; a parent only 200 wide puts it
        // at 50.
        shell->setGeometry(p.x() + (p.width() - width) / 2, p.y() + (p.height() - height) / 2, width, height);
    }
    useStandardColours(shell, Roles::All);
    return shell;
}

QDialog* DialogFrame::makeCentredDialog(QWidget* parent, const std::string& title, int width, int height) {
    auto* shell = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    shell->setWindowModality(Qt::ApplicationModal);
    shell->setWindowTitle(QString::fromStdString(title));
    shell->setFixedSize(width, height);
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    if (parent) {
        const QRect p = parent->geometry();
        shell->move(p.x() + (p.width() - width) / 2, p.y() + (p.height() - height) / 2);
    }
    useStandardColours(shell);
    return shell;
}

void DialogFrame::runModal(QPointer<QDialog>& shell) {
    // The shell must not be null. exec runs a nested event loop in which the box may be destroyed
    // or the caller's pointer reassigned; this second guarded pointer still tracks the box that
    // was started, and turns null if it dies.
    QPointer<QDialog> box = shell;
    box->exec();
    if (box) box->deleteLater();
    shell = nullptr;
}

}  // namespace gaming::client
