/*
 * Rewrites the memory section of a WebAssembly module so that it carries a maximum size. It walks
 * the sections by their length fields, parses the memory section strictly, and splices a newly
 * encoded one between untouched copies of what surrounds it. Anything it cannot read exactly
 * yields none instead of a guess.
 */
#include "gaming/client/platform/movie/EngineCode.h"

#include <algorithm>

namespace gaming::client::movie {

namespace {

constexpr uint8_t MEMORY_SECTION = 5;
constexpr uint8_t HAS_MAXIMUM = 0x01;
// Flags beyond the maximum (shared memory, 64-bit addresses) are left as they are: the bound is
// only written for the plain memory this engine's modules have.
constexpr uint8_t KNOWN_FLAGS = HAS_MAXIMUM;

// An unsigned LEB128 number at `at`, moving `at` past it; none when it runs past the end.
std::optional<uint64_t> readNumber(const QByteArray& d, qsizetype& at) {
    uint64_t value = 0;
    // Seven bits per byte, lowest first, in at most ten bytes: AC 02 gives 44 + (2 << 7) = 300.
    for (int shift = 0; shift < 64 && at < d.size(); shift += 7) {
        const uint8_t byte = static_cast<uint8_t>(d[at++]);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
    return std::nullopt;
}

void writeNumber(QByteArray& out, uint64_t value) {
    // Runs at least once, so zero still takes one byte.
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value) byte |= 0x80;
        out.append(static_cast<char>(byte));
    } while (value);
}

}  // namespace

std::optional<QByteArray> EngineCode::withMemoryBound(const QByteArray& module, uint64_t maxBytes) {
    if (module.size() < 8 || !module.startsWith(QByteArray("\0asm", 4))) return std::nullopt;
    // 65536 pages are 4 GiB, all that 32-bit addresses reach. 150000 bytes round down to 2 pages.
    const uint64_t maxPages = std::min<uint64_t>(maxBytes / PAGE_BYTES, 65536);
    qsizetype at = 8;
    while (at < module.size()) {
        const qsizetype sectionStart = at;
        const uint8_t id = static_cast<uint8_t>(module[at++]);
        const std::optional<uint64_t> size = readNumber(module, at);
        // Checked against the bytes left before the cast, so `end` stays inside the module.
        if (!size || *size > static_cast<uint64_t>(module.size() - at)) return std::nullopt;
        const qsizetype body = at;
        const qsizetype end = at + static_cast<qsizetype>(*size);
        if (id != MEMORY_SECTION) {
            at = end;
            continue;
        }
        qsizetype p = body;
        const std::optional<uint64_t> count = readNumber(module, p);
        if (!count || *count != 1 || p >= end) return std::nullopt;
        const uint8_t flags = static_cast<uint8_t>(module[p++]);
        if (flags & ~KNOWN_FLAGS) return std::nullopt;
        const std::optional<uint64_t> initial = readNumber(module, p);
        if (!initial) return std::nullopt;
        std::optional<uint64_t> maximum;
        if (flags & HAS_MAXIMUM) maximum = readNumber(module, p);
        // readNumber stops only at the module's end, so this also catches numbers that ran past
        // the section.
        if (p != end || ((flags & HAS_MAXIMUM) && !maximum)) return std::nullopt;
        // With a limit of 4096 pages, a maximum of 32768 drops to 4096 and one of 1024 stays; a
        // start of 5000 gives 5000, since a maximum below the start is invalid.
        const uint64_t bound = std::max(*initial, maximum ? std::min(*maximum, maxPages) : maxPages);
        QByteArray section;
        writeNumber(section, 1);
        section.append(static_cast<char>(flags | HAS_MAXIMUM));
        writeNumber(section, *initial);
        writeNumber(section, bound);
        QByteArray out = module.left(sectionStart);
        out.append(static_cast<char>(MEMORY_SECTION));
        // The length is written anew because the section can grow: 01 00 80 02 becomes 01 01 80 02
        // 80 20, from 4 bytes to 6.
        writeNumber(out, static_cast<uint64_t>(section.size()));
        out.append(section);
        out.append(module.mid(end));
        return out;
    }
    return std::nullopt;  // its memory comes from outside
}

}  // namespace gaming::client::movie
