/*
 * Sets up a layout without margins or spacing, so that an added site fills the frame.
 */
#include "gaming/client/platform/ole/OleFrame.h"

#include <QVBoxLayout>

namespace gaming::client::ole {

OleFrame::OleFrame(QWidget* parent, int style) : QWidget(parent), style_(style) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

}  // namespace gaming::client::ole
