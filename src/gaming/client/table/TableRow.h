#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/table/RowArena.h"
#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// The texts of a row's cells, all in one block: the end of each cell, then
// the texts one after the other. A listing of a hundred thousand rows makes
// one block per row for its cells instead of one allocation per cell and one
// for the list, and keeps a few bytes per cell beside the texts instead of a
// string object each. The block is the cells' own, from the heap or from the
// arena of the listing's rows; a copy, or cells changed, have one from the
// heap.
class TableCells {
public:
    // A cell as it is read: a view of its text, or none for a missing cell.
    // The view lives as long as the cells are neither changed nor destroyed.
    using View = std::optional<std::string_view>;

    // A cell as it is given, which the cells copy: a text, or none
    // (std::nullopt, a null pointer, an empty optional) for a missing cell.
    class Text {
    public:
        Text(std::nullopt_t) {}
        Text(const char* text) : view(text ? View(text) : std::nullopt) {}
        Text(std::string_view text) : view(text) {}
        Text(const std::string& text) : view(std::string_view(text)) {}
        Text(const std::optional<std::string>& text)
            : view(text ? View(std::string_view(*text)) : std::nullopt) {}
        Text(const View& text) : view(text) {}

        View view;
    };

    TableCells() = default;
    TableCells(std::initializer_list<Text> cells);
    // The cells' block from `arena` (from the heap when it is too large).
    TableCells(RowArena& arena, std::initializer_list<Text> cells);
    TableCells(const std::vector<std::optional<std::string>>& cells);
    TableCells(const TableCells& other);
    TableCells(TableCells&& other) noexcept;
    TableCells& operator=(const TableCells& other);
    TableCells& operator=(TableCells&& other) noexcept;
    ~TableCells() { giveBack(); }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // The cell at `index`, which must be below size().
    View operator[](size_t index) const {
        const uint32_t* end = ends();
        const uint32_t stop = end[index];
        if (stop & MISSING) return std::nullopt;
        const uint32_t start = index == 0 ? 0 : (end[index - 1] & ~MISSING);
        return std::string_view(texts() + start, stop - start);
    }

    void push_back(Text cell);
    // Replaces the cell at `index`, which must be below size().
    void set(size_t index, Text cell);
    // Cells added by growing are missing ones.
    void resize(size_t size);

    // The cells as strings of their own.
    std::vector<std::optional<std::string>> toVector() const;

    friend bool operator==(const TableCells& a, const TableCells& b);
    friend bool operator==(const TableCells& a, const std::vector<std::optional<std::string>>& b);

private:
    // The top bit of a cell's end marks a missing cell.
    static constexpr uint32_t MISSING = 0x80000000u;

    // Writes the given cells into a new block, from `arena` when given.
    void assign(const Text* cells, size_t n, RowArena* arena = nullptr);
    // Gives the block back to where it came from.
    void giveBack() noexcept;
    const uint32_t* ends() const { return reinterpret_cast<const uint32_t*>(block); }
    const char* texts() const { return block + count * sizeof(uint32_t); }
    size_t textBytes() const { return count == 0 ? 0 : (ends()[count - 1] & ~MISSING); }

    char* block = nullptr;
    uint32_t count = 0;
    // The block's offset in its arena slab (RowArena::Block), or zero for a
    // block of the heap.
    uint32_t slabOffset = 0;
};

// One row of a grid. Row positions count the key as position 0 and the
// grid's columns from 1, in the order of the grid's definition; a cell may be
// missing, which the grid shows as an empty text.
struct TableRow {
    // A cell as it is read: a view of its text, or none for a missing cell.
    using CellView = TableCells::View;

    std::shared_ptr<TableKeyData> key;
    TableCells cells;  // cells[0] is the cell at row position 1

    // Number of row positions, the key included.
    size_t size() const { return cells.size() + 1; }

    // The cell at a row position; none for position 0 (the key is no text)
    // and for a position beyond the row.
    std::optional<CellView> cellAt(size_t position) const {
        if (position == 0 || position > cells.size()) return std::nullopt;
        return cells[position - 1];
    }
};

}  // namespace gaming::client
