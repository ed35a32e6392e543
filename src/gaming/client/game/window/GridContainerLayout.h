#pragma once

#include <QPointer>
#include <array>
#include <cstdint>

#include "gaming/client/game/window/ContainerLayout.h"

namespace gaming::client {

class FillContainer;

// Four tables in two columns of equal width: each cell a bordered black
// container that its table's movie fills. Cells are handed out in cell
// order, the first free one first.
class GridContainerLayout : public ContainerLayout {
public:
    static constexpr int GRID_CONTAINERS = 4;

    explicit GridContainerLayout(QWidget* parent);

    void closeMovieContainer(int64_t id) override;
    bool containsMovie(int64_t id) const override;
    int getMaximumContainersCount() const override { return GRID_CONTAINERS; }
    int getMovieContainerInUseCount() const override;
    bool hasFreeMovieContainer() const override;
    QWidget* newMovieContainer(int64_t id) override;
    bool useContainer(QWidget* container, int64_t id) override;
    QWidget* getMovieContainer(int64_t id) const override;

    // The cell at that index (0 to 3), for tests and the window.
    QWidget* getContainer(int index) const;

private:
    std::array<QPointer<FillContainer>, GRID_CONTAINERS> containers;
    std::array<bool, GRID_CONTAINERS> containersInUse{};
    std::array<int64_t, GRID_CONTAINERS> containerId{};
};

}  // namespace gaming::client
