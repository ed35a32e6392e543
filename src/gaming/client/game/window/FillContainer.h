#pragma once

#include <QFrame>

namespace gaming::client {

// A container whose child widgets each take up its whole area, the way a
// movie control fills the place it is given. Children added later are
// stretched too. UI thread only.
class FillContainer : public QFrame {
public:
    explicit FillContainer(QWidget* parent = nullptr);

    // Paints the area in one colour (the tables sit on black).
    void setBackground(const QColor& colour);
    // Stretches every child widget over the area again.
    void fillChildren();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace gaming::client
