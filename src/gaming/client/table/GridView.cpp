/*
 * Feeds a table view from rows that borrow their cell text: show() takes new rows together with
 * the lists their cells point into, and data() converts a cell to a QString when asked for it. The
 * view parents its model and turns Qt's index-based double click into row and column numbers. Rows
 * are read and replaced on the UI thread.
 */
#include "gaming/client/table/GridView.h"

#include <QBrush>
#include <QHeaderView>

#include "gaming/client/framework/UiThread.h"

namespace gaming::client {

GridModel::GridModel(std::vector<QString> headers, std::vector<Qt::Alignment> alignments, QObject* parent)
    : QAbstractTableModel(parent), headers(std::move(headers)), alignments(std::move(alignments)) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers.size());
}

const GridModel::Row* GridModel::rowAt(int row) const {
    GC_UI_THREAD_ONLY("GridModel::rowAt");
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(row)];
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // rowAt() bounds the row, so an index past the end of a shortened listing gives an empty value
    // instead of a read outside the vector.
    const Row* row = index.isValid() ? rowAt(index.row()) : nullptr;
    const int column = index.column();
    if (!row || column < 0 || column >= columnCount()) return {};
    switch (role) {
        case Qt::DisplayRole: {
            if (column == row->textColumn) return row->text;
            // Grid column 0 shows cell 1 and column 1 shows cell 2, so cell 0 is never displayed
            // from here. Rows that show() has just inserted have no cells yet and give empty text.
            const auto cell = row->cells ? row->cells->cellAt(static_cast<size_t>(column) + 1) : std::nullopt;
            if (!cell || !*cell) return QString();
            const std::string_view text = **cell;
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        case Qt::ForegroundRole:
            return row->foreground ? QVariant(QBrush(*row->foreground)) : QVariant();
        case Qt::BackgroundRole:
            return row->background ? QVariant(QBrush(*row->background)) : QVariant();
        case Qt::DecorationRole:
            return column == row->iconColumn && !row->icon.isNull() ? QVariant(row->icon) : QVariant();
        case Qt::TextAlignmentRole:
            // The alignment list may be shorter than the headers; columns past its end keep the
            // view's default.
            return static_cast<size_t>(column) < alignments.size()
                       ? QVariant(static_cast<int>(alignments[static_cast<size_t>(column)]))
                       : QVariant();
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return headers[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole && static_cast<size_t>(section) < alignments.size())
        return static_cast<int>(alignments[static_cast<size_t>(section)]);
    return {};
}

QString GridModel::text(int row, int column) const {
    // An out-of-range position makes index() invalid, which data() answers with an empty value, so
    // the result is an empty string.
    return data(index(row, column)).toString();
}

QString GridModel::headerText(int column) const {
    return headerData(column, Qt::Horizontal).toString();
}

void GridModel::setHeaderText(int column, const QString& text) {
    if (column < 0 || column >= columnCount() || headers[static_cast<size_t>(column)] == text) return;
    headers[static_cast<size_t>(column)] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::show(std::vector<Row> next, std::vector<std::shared_ptr<const List>> nextLists) {
    GC_UI_THREAD_ONLY("GridModel::show");
    const int before = rowCount();
    const int after = static_cast<int>(next.size());
    // The row count changes first, with rows that show nothing, so that the
    // rows kept never point into a list already let go.
    if (after < before) {
        // Both ranges are inclusive: going from 5 rows to 3 removes 3 to 4, and going from 3 to 5
        // inserts 3 to 4.
        beginRemoveRows(QModelIndex(), after, before - 1);
        rows.resize(static_cast<size_t>(after));
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        rows.resize(static_cast<size_t>(after));
        endInsertRows();
    }
    // Rows go before lists: the old rows point into the old lists, which the second assignment may
    // free.
    rows = std::move(next);
    lists = std::move(nextLists);
    // The signals above cover only added or removed rows; this one makes the view redraw the kept
    // ones. Without rows or columns there is no valid corner index to pass.
    if (after > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(after - 1, columnCount() - 1));
}

GridView::GridView(std::vector<QString> headers, std::vector<Qt::Alignment> alignments, QWidget* parent)
    : QTableView(parent), model_(new GridModel(std::move(headers), std::move(alignments), this)) {
    setModel(model_);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClicked(index.row(), index.column()); });
}

int GridView::currentRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

}  // namespace gaming::client
