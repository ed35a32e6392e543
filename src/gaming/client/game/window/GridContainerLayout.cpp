/*
 * Gives out the cells of a two by two grid to tables. Cell widget, table id and in-use mark are
 * kept in parallel arrays under one index, so any change of a cell must set the mark and the id
 * together. The cells live as long as the grid: closing a table frees its place but deletes no
 * cell.
 */
#include "gaming/client/game/window/GridContainerLayout.h"

#include <QGridLayout>

#include "gaming/client/game/window/FillContainer.h"

namespace gaming::client {

GridContainerLayout::GridContainerLayout(QWidget* parent) : ContainerLayout(parent) {
    setObjectName("gridContainerLayout");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < GRID_CONTAINERS; ++i) {
        auto* cell = new FillContainer(this);
        cell->setObjectName(QString("container%1").arg(i));
        cell->setFrameStyle(QFrame::Box | QFrame::Plain);
        cell->setLineWidth(1);
        cell->setBackground(Qt::black);
        // Ignoring size hints, together with the equal stretches below, keeps the four cells alike
        // whatever a movie asks for.
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // Index 2 goes to row 1, column 0, so tables fill the grid row by row.
        grid->addWidget(cell, i / 2, i % 2);
        containers[i] = cell;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
}

bool GridContainerLayout::containsMovie(int64_t id) const {
    for (int64_t held : containerId)
        if (held == id) return true;
    return false;
}

int GridContainerLayout::getMovieContainerInUseCount() const {
    int n = 0;
    for (bool used : containersInUse)
        if (used) ++n;
    return n;
}

bool GridContainerLayout::hasFreeMovieContainer() const {
    for (bool used : containersInUse)
        if (!used) return true;
    return false;
}

// Takes the first free cell without checking whether the table has one already;
// GameWindow::getNewGameContainer looks that up first.
QWidget* GridContainerLayout::newMovieContainer(int64_t id) {
    for (int i = 0; i < GRID_CONTAINERS; ++i) {
        if (containersInUse[i]) continue;
        containersInUse[i] = true;
        containerId[i] = id;
        return containers[i];
    }
    return nullptr;
}

bool GridContainerLayout::useContainer(QWidget* container, int64_t id) {
    if (!container) return false;
    // A widget that is not one of the cells, or a cell in use, is refused and nothing changes.
    for (int i = 0; i < GRID_CONTAINERS; ++i) {
        if (containers[i] != container) continue;
        if (containersInUse[i]) return false;
        containersInUse[i] = true;
        containerId[i] = id;
        return true;
    }
    return false;
}

QWidget* GridContainerLayout::getMovieContainer(int64_t id) const {
    for (int i = 0; i < GRID_CONTAINERS; ++i)
        if (containersInUse[i] && containerId[i] == id) return containers[i];
    return nullptr;
}

void GridContainerLayout::closeMovieContainer(int64_t id) {
    // Goes through all the cells without stopping at the first match, so a table that holds
    // several loses them all.
    for (int i = 0; i < GRID_CONTAINERS; ++i) {
        if (containerId[i] != id) continue;
        containersInUse[i] = false;
        containerId[i] = 0;
        if (FillContainer* cell = containers[i]) cell->fillChildren();
    }
}

QWidget* GridContainerLayout::getContainer(int index) const {
    return index >= 0 && index < GRID_CONTAINERS ? containers[index].data() : nullptr;
}

}  // namespace gaming::client
