#pragma once

#include <cstdint>

#include "gaming/client/game/window/ContainerLayout.h"

namespace gaming::client {

class FillContainer;

// One table: the layout itself is the table's container, black, filled by
// the table's movie. It never offers a second container, so a window of this
// layout is not reused for another table.
class SingleContainerLayout : public ContainerLayout {
public:
    explicit SingleContainerLayout(QWidget* parent);

    void closeMovieContainer(int64_t id) override;
    bool containsMovie(int64_t id) const override { return instanceId == id; }
    int getMaximumContainersCount() const override { return 1; }
    int getMovieContainerInUseCount() const override { return useCount; }
    bool hasFreeMovieContainer() const override { return false; }  // its one container is always taken
    QWidget* newMovieContainer(int64_t id) override;
    bool useContainer(QWidget* container, int64_t id) override;
    QWidget* getMovieContainer(int64_t id) const override;

private:
    FillContainer* container;
    int32_t useCount = 0;
    int64_t instanceId = 0;
};

}  // namespace gaming::client
