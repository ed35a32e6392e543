#pragma once

#include <QWidget>

namespace gaming::client::ole {

// The in-place container of a hosted control: a plain widget whose only
// child, the control site, fills it.
class OleFrame : public QWidget {
    Q_OBJECT
public:
    explicit OleFrame(QWidget* parent, int style = 0);
    int getStyle() const { return style_; }

private:
    int style_;
};

}  // namespace gaming::client::ole
