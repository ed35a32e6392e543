#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

namespace gaming::client::movie {

// The stand-in control's view: a plain surface in the movie's background
// colour with the movie's name in the middle.
class MoviePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit MoviePlaceholder(QWidget* parent);
    ~MoviePlaceholder() override;

    // Called first thing in the destructor, so that a control that updates
    // the view from other threads forgets it in time.
    void setOnDestroy(std::function<void()> f) { onDestroy_ = std::move(f); }

    void setMovieName(const QString& name);
    QString getMovieName() const { return movieName_; }
    void setBackground(const QColor& colour);
    QColor getBackground() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString movieName_;
    QColor background_;
    std::function<void()> onDestroy_;
};

}  // namespace gaming::client::movie
