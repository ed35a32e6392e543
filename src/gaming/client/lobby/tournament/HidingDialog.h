#pragma once

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <functional>
#include <utility>

namespace gaming::client {

// A tournament dialog that closing only hides: its owner opens it again. The
// close box and Escape call onClose; onActivate, when given, is called each
// time the dialog becomes the active window.
class HidingDialog : public QDialog {
public:
    HidingDialog(QWidget* parent, std::function<void()> onClose, std::function<void()> onActivate = nullptr)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
          onClose(std::move(onClose)),
          onActivate(std::move(onActivate)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (onClose) onClose();
    }
    void reject() override {
        if (onClose) onClose();
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && onActivate) onActivate();
        return QDialog::event(e);
    }

private:
    std::function<void()> onClose;
    std::function<void()> onActivate;
};

}  // namespace gaming::client
