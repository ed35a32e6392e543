#include "gaming/client/game/window/SingleContainerLayout.h"

#include <QVBoxLayout>

#include "gaming/client/game/window/FillContainer.h"

namespace gaming::client {

SingleContainerLayout::SingleContainerLayout(QWidget* parent)
    : ContainerLayout(parent), container(new FillContainer(this)) {
    setObjectName("singleContainerLayout");
    // The table's movie is built in this layout; the inner filling area is
    // what stretches it, so the layout and its area are one container.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(container);
    container->setBackground(Qt::black);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
}

QWidget* SingleContainerLayout::newMovieContainer(int64_t id) {
    instanceId = id;
    useCount = 1;
    return container;
}

bool SingleContainerLayout::useContainer(QWidget* given, int64_t id) {
    if (given != container && given != this) return false;
    instanceId = id;
    useCount = 1;
    return true;
}

QWidget* SingleContainerLayout::getMovieContainer(int64_t id) const {
    return useCount > 0 && instanceId == id ? container : nullptr;
}

void SingleContainerLayout::closeMovieContainer(int64_t id) {
    if (containsMovie(id)) useCount = 0;
}

}  // namespace gaming::client
