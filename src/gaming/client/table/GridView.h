#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QString>
#include <QTableView>
#include <memory>
#include <optional>
#include <vector>

#include "gaming/client/table/TableRow.h"

namespace gaming::client {

// The rows a grid shows, read straight from the rows the panel filtered and
// sorted: a grid of ten thousand rows holds one small entry per row instead
// of an item per cell, and converts only the cells it draws.
class GridModel : public QAbstractTableModel {
public:
    using List = std::vector<TableRow>;

    struct Row {
        std::shared_ptr<TableKeyData> key;
        const TableRow* cells = nullptr;  // lives in one of the lists the model holds
        std::optional<QColor> foreground;
        std::optional<QColor> background;
        QIcon icon;
        int iconColumn = 0;
        int textColumn = -1;  // a column shown with `text` instead of its cell
        QString text;
    };

    GridModel(std::vector<QString> headers, std::vector<Qt::Alignment> alignments, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows `rows`, whose cells live in `lists`. The rows are replaced in
    // place: a row position still shown keeps its selection, and the view
    // keeps its scroll position.
    void show(std::vector<Row> rows, std::vector<std::shared_ptr<const List>> lists);
    // Null past the end.
    const Row* rowAt(int row) const;
    QString text(int row, int column) const;
    QString headerText(int column) const;
    void setHeaderText(int column, const QString& text);

private:
    std::vector<QString> headers;
    const std::vector<Qt::Alignment> alignments;
    std::vector<Row> rows;
    std::vector<std::shared_ptr<const List>> lists;
};

// The table widget of a grid panel, over its GridModel.
class GridView : public QTableView {
    Q_OBJECT

public:
    GridView(std::vector<QString> headers, std::vector<Qt::Alignment> alignments, QWidget* parent);

    GridModel* gridModel() const { return model_; }
    int rowCount() const { return model_->rowCount(); }
    int columnCount() const { return model_->columnCount(); }
    // The row of the current cell, or -1.
    int currentRow() const;
    QString text(int row, int column) const { return model_->text(row, column); }
    QString headerText(int column) const { return model_->headerText(column); }

signals:
    void cellDoubleClicked(int row, int column);

private:
    GridModel* model_;
};

}  // namespace gaming::client
