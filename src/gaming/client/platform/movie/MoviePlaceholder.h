#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

namespace gaming::client::movie {

// The control's view: a plain surface in the movie's background colour. Where it stands in for
// the movie for good (no runtime draws it) the movie's name is in the middle; where the engine's
// view is coming over it, the colour alone, so that no file name shows while the movie starts.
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
    // Whether the name is drawn (the control says: not while the engine holds the area).
    void setShowsName(bool shows);
    bool showsName() const { return showsName_; }
    void setBackground(const QColor& colour);
    QColor getBackground() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString movieName_;
    QColor background_;
    bool showsName_ = true;
    std::function<void()> onDestroy_;
};

}  // namespace gaming::client::movie
