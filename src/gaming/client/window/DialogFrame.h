#pragma once

#include <QPointer>
#include <string>

class QDialog;
class QWidget;

namespace gaming::client {

// The look of the client's own dialogs: the standard background and text
// colours on a filled background, and the fixed-size modal box that the small
// prompts share. UI thread only.
class DialogFrame {
public:
    // Which palette roles take the colours: the window's own, also the
    // buttons', or also those of entry fields (base and text).
    enum class Roles { Window, WindowAndButtons, All };

    // Paints the widget in the standard background, and in the standard
    // foreground unless told not to, and fills its background.
    static void useStandardColours(QWidget* widget, Roles roles = Roles::Window, bool foreground = true);

    // A new application-modal box of a fixed size with the title text and the
    // client's icon, centred over the parent, in the standard colours (all
    // roles). It is not deleted when closed.
    static QDialog* makeModalShell(QWidget* parent, const std::string& objectName, const std::string& title,
                                   int width, int height);

    // A new application-modal dialog of a fixed size with the title text and
    // the client's icon, moved to the middle of the parent, in the standard
    // colours (window roles).
    static QDialog* makeCentredDialog(QWidget* parent, const std::string& title, int width, int height);

    // Runs the box until it is closed, then has it deleted and forgets it.
    static void runModal(QPointer<QDialog>& shell);
};

}  // namespace gaming::client
