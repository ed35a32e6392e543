#pragma once

#include <string>

class QDialog;
class QWidget;

namespace gaming::client {

// The about box: a 300 x 200 dialog over a window with the client's version
// and the room's support address. UI thread only.
class AboutBox {
public:
    // The room's name and support address (from the client properties) and
    // the client's version; set by the hub when it knows them.
    static void setDetails(const std::string& roomName, const std::string& supportEmail,
                           const std::string& version);

    // Opens the box over `parent` (modeless); it disposes itself when its
    // button is pressed or it is closed. Returns the box.
    static QDialog* open(QWidget* parent);
};

}  // namespace gaming::client
