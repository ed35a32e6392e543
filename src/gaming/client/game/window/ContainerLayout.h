#pragma once

#include <QWidget>
#include <cstdint>

namespace gaming::client {

// The area of a game window that holds its tables' containers: one table or
// a grid of them. Each table's movie is built in the container that the
// layout hands out for the table's instance id. UI thread only.
class ContainerLayout : public QWidget {
public:
    explicit ContainerLayout(QWidget* parent) : QWidget(parent) {}

    // Frees the container(s) of that table.
    virtual void closeMovieContainer(int64_t id) = 0;
    virtual bool containsMovie(int64_t id) const = 0;
    virtual int getMaximumContainersCount() const = 0;
    virtual int getMovieContainerInUseCount() const = 0;
    virtual bool hasFreeMovieContainer() const = 0;
    // A container for the table, marked in use; none when all are taken.
    virtual QWidget* newMovieContainer(int64_t id) = 0;
    // Takes the given container for the table when it is free.
    virtual bool useContainer(QWidget* container, int64_t id) = 0;
    // The container in use by that table, or none.
    virtual QWidget* getMovieContainer(int64_t id) const = 0;
};

}  // namespace gaming::client
