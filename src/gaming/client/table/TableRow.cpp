/*
 * Stores the cells of a grid row in one memory block: an end mark of 32 bits per cell, followed by
 * the texts back to back. A block comes either from a RowArena or from the heap, and slabOffset
 * records which, so that it goes back to the right place. Changes to the cells build a complete
 * new block through assign, which takes views that may still point into the old one.
 */
#include "gaming/client/table/TableRow.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace gaming::client {

TableCells::TableCells(std::initializer_list<Text> cells) {
    assign(cells.begin(), cells.size());
}

TableCells::TableCells(RowArena& arena, std::initializer_list<Text> cells) {
    assign(cells.begin(), cells.size(), &arena);
}

TableCells::TableCells(const std::vector<std::optional<std::string>>& cells) {
    std::vector<Text> views;
    views.reserve(cells.size());
    for (const auto& cell : cells) views.emplace_back(cell);
    assign(views.data(), views.size());
}

// The copy goes to the heap even when the source block lies in an arena. Marks are offsets into
// the text, not pointers, so the bytes can be copied as they are.
TableCells::TableCells(const TableCells& other) : count(other.count) {
    if (count == 0) return;
    const size_t bytes = count * sizeof(uint32_t) + other.textBytes();
    block = new char[bytes];
    std::memcpy(block, other.block, bytes);
}

// The source ends up with no block and a count of zero, so the block keeps a single owner.
TableCells::TableCells(TableCells&& other) noexcept
    : block(std::exchange(other.block, nullptr)),
      count(std::exchange(other.count, 0)),
      slabOffset(std::exchange(other.slabOffset, 0)) {}

TableCells& TableCells::operator=(const TableCells& other) {
    // The copy is complete before the old block is released; if its allocation throws, this row is
    // unchanged.
    if (this != &other) *this = TableCells(other);
    return *this;
}

TableCells& TableCells::operator=(TableCells&& other) noexcept {
    if (this != &other) {
        giveBack();
        block = std::exchange(other.block, nullptr);
        count = std::exchange(other.count, 0);
        slabOffset = std::exchange(other.slabOffset, 0);
    }
    return *this;
}

// A nonzero slabOffset means an arena block, zero a heap block. The count is left alone, so
// callers set it themselves.
void TableCells::giveBack() noexcept {
    if (!block) return;
    if (slabOffset != 0) {
        RowArena::release({block, slabOffset});
    } else {
        delete[] block;
    }
    block = nullptr;
    slabOffset = 0;
}

void TableCells::assign(const Text* given, size_t n, RowArena* arena) {
    size_t bytes = 0;
    for (size_t i = 0; i < n; ++i) bytes += given[i].view ? given[i].view->size() : 0;
    // Offsets must stay below MISSING, or they would mix with the flag. Throwing here leaves the
    // row as it was.
    if (bytes >= MISSING || n >= MISSING) throw std::length_error("Grid row too long");
    if (n == 0) {
        giveBack();
        count = 0;
        return;
    }
    const size_t size = n * sizeof(uint32_t) + bytes;
    RowArena::Block next;
    if (arena && size <= RowArena::MAX_BLOCK) {
        next = arena->take(size, alignof(uint32_t));
    } else {
        next.bytes = new char[size];
    }
    char* text = next.bytes + n * sizeof(uint32_t);
    uint32_t end = 0;
    for (size_t i = 0; i < n; ++i) {
        const View& cell = given[i].view;
        uint32_t mark = 0;
        if (cell) {
            if (!cell->empty()) std::memcpy(text + end, cell->data(), cell->size());
            end += static_cast<uint32_t>(cell->size());
        } else {
            mark = MISSING;
        }
        // A missing cell repeats the previous end with the flag added. For "ab", none, "c" the
        // marks are 2, 2|MISSING and 3, before the text "abc"; an empty cell has the same end
        // without the flag.
        const uint32_t stored = end | mark;
        std::memcpy(next.bytes + i * sizeof(uint32_t), &stored, sizeof(stored));
    }
    // The given cells may be views into the old block: it goes only now.
    giveBack();
    block = next.bytes;
    slabOffset = next.offset;
    count = static_cast<uint32_t>(n);
}

// Each call copies all cells again, so appending one by one costs quadratic time.
void TableCells::push_back(Text cell) {
    std::vector<Text> views;
    views.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) views.emplace_back((*this)[i]);
    views.emplace_back(cell.view);
    // The views point into the old block, which assign keeps until the new
    // one is written.
    assign(views.data(), views.size());
}

void TableCells::set(size_t index, Text cell) {
    std::vector<Text> views;
    views.reserve(count);
    // An index of count or more matches no cell, leaving the contents equal.
    for (size_t i = 0; i < count; ++i) views.emplace_back(i == index ? cell.view : (*this)[i]);
    assign(views.data(), views.size());
}

void TableCells::resize(size_t size) {
    std::vector<Text> views;
    views.reserve(size);
    // Growing from 2 to 4 adds cells 2 and 3 as missing, not empty; shrinking drops cells from the
    // end.
    for (size_t i = 0; i < size; ++i) views.emplace_back(i < count ? (*this)[i] : std::nullopt);
    assign(views.data(), views.size());
}

std::vector<std::optional<std::string>> TableCells::toVector() const {
    std::vector<std::optional<std::string>> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const View cell = (*this)[i];
        out.push_back(cell ? std::optional<std::string>(std::in_place, *cell) : std::nullopt);
    }
    return out;
}

bool operator==(const TableCells& a, const TableCells& b) {
    if (a.count != b.count) return false;
    for (size_t i = 0; i < a.count; ++i) {
        // A missing cell equals another missing cell but not an empty text.
        if (a[i] != b[i]) return false;
    }
    return true;
}

bool operator==(const TableCells& a, const std::vector<std::optional<std::string>>& b) {
    if (a.count != b.size()) return false;
    for (size_t i = 0; i < a.count; ++i) {
        const TableCells::View cell = a[i];
        if (cell.has_value() != b[i].has_value() || (cell && *cell != *b[i])) return false;
    }
    return true;
}

}  // namespace gaming::client
