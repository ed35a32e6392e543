#include "gaming/client/platform/movie/SwfFile.h"

#include <lzma.h>
#include <zlib.h>

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "gaming/client/utils/LzmaStreamDecoder.h"

namespace gaming::client::movie {

namespace {

constexpr int TAG_END = 0;
constexpr int TAG_SHOW_FRAME = 1;
constexpr int TAG_DO_ACTION = 12;
constexpr int TAG_FILE_ATTRIBUTES = 69;
constexpr int TAG_DEFINE_SPRITE = 39;
constexpr int TAG_DEFINE_BINARY_DATA = 87;
// The tags that hold or start a sound.
constexpr int SOUND_TAGS[] = {14 /* DefineSound */,
                              15 /* StartSound */,
                              17 /* DefineButtonSound */,
                              18 /* SoundStreamHead */,
                              19 /* SoundStreamBlock */,
                              45 /* SoundStreamHead2 */,
                              89 /* StartSound2 */};
// Names in a movie's code that make sound without a sound tag of its own.
constexpr const char* SOUND_CODE[] = {"sampleData", "loadCompressedDataFromByteArray", "loadPCMFromByteArray",
                                      "loadBytes", "appendBytes"};

constexpr uint8_t ACTION_END = 0x00;
constexpr uint8_t ACTION_STOP = 0x07;
constexpr uint8_t ACTION_GET_URL = 0x83;
constexpr uint8_t ACTION_POP = 0x17;
constexpr uint8_t ACTION_RETURN = 0x3E;
constexpr uint8_t ACTION_GET_VARIABLE = 0x1C;
constexpr uint8_t ACTION_GET_MEMBER = 0x4E;
constexpr uint8_t ACTION_SET_MEMBER = 0x4F;
constexpr uint8_t ACTION_CALL_METHOD = 0x52;
constexpr uint8_t ACTION_PUSH = 0x96;
constexpr uint8_t ACTION_DEFINE_FUNCTION = 0x9B;

constexpr uint8_t PUSH_STRING = 0;
constexpr uint8_t PUSH_NULL = 2;
constexpr uint8_t PUSH_BOOLEAN = 5;
constexpr uint8_t PUSH_INTEGER = 7;

uint32_t readU32(const QByteArray& d, int at) {
    return static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8 |
           static_cast<uint8_t>(d[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}

// Where a movie's first tag starts, past its header (the frame rectangle, rate and count).
qsizetype firstTagAt(const QByteArray& movie) {
    const int bits = static_cast<uint8_t>(movie[8]) >> 3;
    return 8 + (5 + 4 * bits + 7) / 8 + 4;
}

// A tag's code, and where its body starts and how long the header says it is.
struct Tag {
    int code = 0;
    qsizetype body = 0;
    qsizetype length = 0;
};

// The tag whose header is at `at`; none when its header does not fit before `end`.
std::optional<Tag> tagAt(const QByteArray& movie, qsizetype at, qsizetype end) {
    if (at + 2 > end) return std::nullopt;
    const uint32_t head = static_cast<uint8_t>(movie[at]) | static_cast<uint8_t>(movie[at + 1]) << 8;
    Tag tag{static_cast<int>(head >> 6), at + 2, static_cast<qsizetype>(head & 0x3F)};
    if (tag.length == 0x3F) {
        if (at + 6 > end) return std::nullopt;
        tag.length = readU32(movie, static_cast<int>(at + 2));
        tag.body = at + 6;
    }
    return tag;
}

void putU16(QByteArray& d, uint32_t v) {
    d.append(static_cast<char>(v & 0xFF));
    d.append(static_cast<char>((v >> 8) & 0xFF));
}

void putU32(QByteArray& d, uint32_t v) {
    putU16(d, v & 0xFFFF);
    putU16(d, v >> 16);
}

void setU32(QByteArray& d, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One action record with its payload.
void action(QByteArray& out, uint8_t code, const QByteArray& payload = {}) {
    out.append(static_cast<char>(code));
    if (code >= 0x80) {
        putU16(out, static_cast<uint32_t>(payload.size()));
        out.append(payload);
    }
}

QByteArray pushString(const char* s) {
    QByteArray p;
    p.append(static_cast<char>(PUSH_STRING));
    p.append(s);
    p.append('\0');
    return p;
}

// Inflates the zlib body into at most `expected` bytes; what is beyond is not the movie's.
std::optional<QByteArray> inflateBody(const char* in, qsizetype size, uint32_t expected) {
    QByteArray out;
    out.resize(static_cast<qsizetype>(expected));
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = expected;
    const int rc = inflate(&z, Z_FINISH);
    const uint32_t produced = expected - z.avail_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK) return std::nullopt;
    out.resize(static_cast<qsizetype>(produced));
    return out;
}

// The LZMA body: after the stored stream length, 5 bytes of properties and the raw stream.
std::optional<QByteArray> lzmaBody(const char* in, qsizetype size, uint32_t expected) {
    if (size < 9) return std::nullopt;
    // The decoder of the "alone" format takes the properties, then the length (unknown here:
    // the output is bounded instead), then the stream.
    uint8_t head[13];
    std::memcpy(head, in + 4, 5);
    std::memset(head + 5, 0xFF, 8);
    // The window no larger than the movie can be: a tiny stream asking for a huge one costs nothing.
    LzmaStreamDecoder::narrowWindow(std::span<uint8_t, LzmaStreamDecoder::HEADER_SIZE>(head), expected);
    lzma_stream s = LZMA_STREAM_INIT;
    // The dictionary of a stream for a bounded movie needs no more than the bound and a little.
    if (lzma_alone_decoder(&s, static_cast<uint64_t>(expected) + (64u << 20)) != LZMA_OK) return std::nullopt;
    QByteArray out;
    out.resize(static_cast<qsizetype>(expected));
    s.next_out = reinterpret_cast<uint8_t*>(out.data());
    s.avail_out = expected;
    s.next_in = head;
    s.avail_in = sizeof head;
    lzma_ret rc = lzma_code(&s, LZMA_RUN);
    if (rc == LZMA_OK) {
        s.next_in = reinterpret_cast<const uint8_t*>(in + 9);
        s.avail_in = static_cast<size_t>(size - 9);
        rc = lzma_code(&s, LZMA_FINISH);
    }
    const size_t produced = expected - s.avail_out;
    lzma_end(&s);
    if (rc != LZMA_STREAM_END && rc != LZMA_OK && rc != LZMA_BUF_ERROR) return std::nullopt;
    out.resize(static_cast<qsizetype>(produced));
    return out;
}

QByteArray doActionTag(const QByteArray& code) {
    QByteArray tag;
    putU16(tag, TAG_DO_ACTION << 6 | 0x3F);
    putU32(tag, static_cast<uint32_t>(code.size()));
    tag.append(code);
    return tag;
}

}  // namespace

std::optional<int> SwfFile::version(const QByteArray& data) {
    if (data.size() < 8) return std::nullopt;
    const char s = data[0];
    if ((s != 'F' && s != 'C' && s != 'Z') || data[1] != 'W' || data[2] != 'S') return std::nullopt;
    return static_cast<uint8_t>(data[3]);
}

std::string SwfFile::compression(const QByteArray& data) {
    if (!version(data)) return {};
    return data[0] == 'C' ? "zlib" : data[0] == 'Z' ? "LZMA" : "none";
}

const char* SwfFile::roadName(VariableRoad road) {
    switch (road) {
        case VariableRoad::Callback:
            return "its own callback action";
        case VariableRoad::LinkMovie:
            return "the link movie";
        case VariableRoad::OwnCallback:
            return "a callback the movie registers itself";
        case VariableRoad::None:
            break;
    }
    return "none";
}

std::optional<QByteArray> SwfFile::uncompressed(const QByteArray& data, qint64 maxLength, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<QByteArray> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!version(data)) return fail("it is not a SWF movie");
    const uint32_t declared = readU32(data, 4);
    const qint64 bound = std::min<qint64>(maxLength, 0xFFFFFFFFLL);
    if (static_cast<qint64>(declared) > bound || data.size() > bound)
        return fail("it declares " + std::to_string(declared) + " bytes, more than the bound of " +
                    std::to_string(bound) + " (" + MAX_LENGTH_SETTING + ")");
    if (data[0] == 'F') return data;
    if (declared < 8) return fail("its declared length is too short");
    const uint32_t body = declared - 8;
    std::optional<QByteArray> rest = data[0] == 'C' ? inflateBody(data.constData() + 8, data.size() - 8, body)
                                                    : lzmaBody(data.constData() + 8, data.size() - 8, body);
    if (!rest)
        return fail(std::string("the ") + (data[0] == 'C' ? "zlib" : "LZMA") + " body does not decompress");
    QByteArray movie = data.left(8);
    movie[0] = 'F';
    movie.append(*rest);
    return movie;
}

bool SwfFile::makesSound(const QByteArray& movie) {
    if (movie.size() < 9) return true;
    for (const char* name : SOUND_CODE)
        if (movie.contains(name)) return true;
    // The tags from `at` to `end`; a sprite's own tags follow its id and frame count. Sprites
    // hold no sprites: one inside another is not looked into (nor is a deeper one, which a
    // crafted file could nest until the stack ends).
    const auto holdsSound = [&movie](auto& self, qsizetype at, qsizetype end, bool inSprite) -> bool {
        while (const std::optional<Tag> tag = tagAt(movie, at, end)) {
            if (tag->code == TAG_END) return false;
            if (std::find(std::begin(SOUND_TAGS), std::end(SOUND_TAGS), tag->code) != std::end(SOUND_TAGS))
                return true;
            const qsizetype next = std::min(end, tag->body + tag->length);
            if (tag->code == TAG_DEFINE_SPRITE && !inSprite && self(self, tag->body + 4, next, true))
                return true;
            at = next;
        }
        return false;
    };
    return holdsSound(holdsSound, firstTagAt(movie), movie.size(), false);
}

int SwfFile::spriteNesting(const QByteArray& movie) {
    if (movie.size() < 9) return 0;
    qsizetype at = firstTagAt(movie);
    // The ends of the sprites the walk is inside, the innermost last: no recursion, so a crafted
    // nesting costs no stack here.
    std::vector<qsizetype> ends{movie.size()};
    int deepest = 0;
    while (!ends.empty()) {
        const qsizetype end = ends.back();
        if (at + 2 > end) {
            at = end;
            ends.pop_back();
            continue;
        }
        const std::optional<Tag> tag = tagAt(movie, at, end);
        if (!tag) break;
        const int code = tag->code;
        at = tag->body;
        const qsizetype next = std::min(end, at + tag->length);
        if (code == TAG_END) {
            at = end;
            ends.pop_back();
        } else if (code == TAG_DEFINE_SPRITE) {
            deepest = std::max(deepest, static_cast<int>(ends.size()) - 1);
            if (deepest > MAX_SPRITE_NESTING) return deepest;
            at += 4;  // the sprite's id and frame count
            ends.push_back(next);
        } else {
            at = next;
        }
    }
    return deepest;
}

std::string SwfFile::loadedFileRefusal(const QByteArray& file, qint64 maxLength) {
    if (!version(file)) return {};
    std::string why;
    const std::optional<QByteArray> movie = uncompressed(file, maxLength, &why);
    if (!movie) return why;
    return contentRefusal(*movie, maxLength);
}

namespace {
bool overBound(std::pair<uint32_t, uint32_t> size);
}  // namespace

std::string SwfFile::contentRefusal(const QByteArray& movie, qint64 maxLength, int depth) {
    if (spriteNesting(movie) > MAX_SPRITE_NESTING)
        return "its sprites nest more than " + std::to_string(MAX_SPRITE_NESTING) + " deep";
    const Bitmaps found = bitmaps(movie);
    if (found.largest && overBound(*found.largest)) {
        const auto [width, height] = *found.largest;
        return "it holds a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, more than " + std::to_string(MAX_BITMAP_SIDE) + " a side or " +
               std::to_string(MAX_BITMAP_PIXELS) + " in all";
    }
    if (found.totalPixels > MAX_BITMAP_TOTAL_PIXELS)
        return "its bitmaps hold " + std::to_string(found.totalPixels) + " pixels together, more than " +
               std::to_string(MAX_BITMAP_TOTAL_PIXELS);
    for (const QByteArray& inner : found.movies) {
        if (!version(inner)) continue;  // data of its own, not a movie
        if (depth >= MAX_MOVIES_INSIDE)
            return "it holds movies inside movies more than " + std::to_string(MAX_MOVIES_INSIDE) + " deep";
        std::string why;
        const std::optional<QByteArray> held = uncompressed(inner, maxLength, &why);
        if (!held) return "a movie it holds: " + why;
        why = contentRefusal(*held, maxLength, depth + 1);
        if (!why.empty()) return "a movie it holds: " + why;
    }
    return {};
}

namespace {

uint32_t bigEndian16(const QByteArray& d, qsizetype at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 8 | static_cast<uint8_t>(d[at + 1]);
}
uint32_t bigEndian32(const QByteArray& d, qsizetype at) {
    return bigEndian16(d, at) << 16 | bigEndian16(d, at + 2);
}
uint32_t littleEndian16(const QByteArray& d, qsizetype at) {
    return static_cast<uint8_t>(d[at]) | static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8;
}

using Size = std::pair<uint32_t, uint32_t>;

bool overBound(Size size) {
    return size.first > SwfFile::MAX_BITMAP_SIDE || size.second > SwfFile::MAX_BITMAP_SIDE ||
           static_cast<uint64_t>(size.first) * size.second > SwfFile::MAX_BITMAP_PIXELS;
}

// Keeps the first size over the bound, or else the largest.
void keepLarger(std::optional<Size>& largest, Size size) {
    if (largest && overBound(*largest)) return;
    if (!largest || overBound(size) ||
        static_cast<uint64_t>(size.first) * size.second >
            static_cast<uint64_t>(largest->first) * largest->second)
        largest = size;
}

// The sizes a JPEG stream in [at, end) declares in its frame headers (a SWF picture may hold
// several streams one after the other, the first its tables). Walked segment by segment, so
// that bytes inside another segment (a thumbnail, an application's data) are not taken for one.
void jpegSizes(const QByteArray& d, qsizetype at, qsizetype end, std::optional<Size>& largest) {
    while (at + 4 <= end) {
        if (static_cast<uint8_t>(d[at]) != 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = static_cast<uint8_t>(d[at + 1]);
        if (marker == 0xFF) {
            ++at;  // fill
        } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            at += 2;  // no length: start, end, restart markers (and a stuffed byte)
        } else {
            const qsizetype length = bigEndian16(d, at + 2);
            const bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame && at + 9 <= end) keepLarger(largest, {bigEndian16(d, at + 7), bigEndian16(d, at + 5)});
            at += 2 + length;
            if (marker == 0xDA) {
                // The coded data after a scan's header: up to the next marker.
                while (at + 1 < end &&
                       !(static_cast<uint8_t>(d[at]) == 0xFF && static_cast<uint8_t>(d[at + 1]) != 0x00 &&
                         (static_cast<uint8_t>(d[at + 1]) < 0xD0 || static_cast<uint8_t>(d[at + 1]) > 0xD7)))
                    ++at;
            }
        }
    }
}

// The size of the picture in [at, end): a PNG, a GIF or JPEG streams.
void pictureSize(const QByteArray& d, qsizetype at, qsizetype end, std::optional<Size>& largest) {
    static const char PNG[] = "\x89PNG\r\n\x1A\n";
    if (end - at >= 24 && std::memcmp(d.constData() + at, PNG, 8) == 0) {
        keepLarger(largest, {bigEndian32(d, at + 16), bigEndian32(d, at + 20)});
    } else if (end - at >= 10 && std::memcmp(d.constData() + at, "GIF8", 4) == 0) {
        keepLarger(largest, {littleEndian16(d, at + 6), littleEndian16(d, at + 8)});
    } else {
        jpegSizes(d, at, end, largest);
    }
}

}  // namespace

SwfFile::Bitmaps SwfFile::bitmaps(const QByteArray& movie) {
    constexpr int DEFINE_BITS = 6, JPEG_TABLES = 8, DEFINE_BITS_JPEG2 = 21, DEFINE_BITS_JPEG3 = 35,
                  DEFINE_BITS_JPEG4 = 90, DEFINE_BITS_LOSSLESS = 20, DEFINE_BITS_LOSSLESS2 = 36;
    Bitmaps found;
    if (movie.size() < 9) return found;
    qsizetype at = firstTagAt(movie);
    // A sprite's tags are looked into as well: the engine decodes a bitmap wherever it stands.
    // (Called once the nesting is known to be bounded.)
    std::vector<qsizetype> ends{movie.size()};
    while (!ends.empty()) {
        const std::optional<Tag> tag = tagAt(movie, at, ends.back());
        if (!tag || tag->code == TAG_END) {
            // The end of this sprite (or of the movie): on after the sprite's tag.
            at = ends.back();
            ends.pop_back();
            continue;
        }
        const int code = tag->code;
        at = tag->body;
        const qsizetype end = std::min<qsizetype>(ends.back(), at + tag->length);
        if (code == TAG_DEFINE_SPRITE) {
            at += 4;  // the sprite's id and frame count
            ends.push_back(end);
            continue;
        }
        std::optional<Size> size;
        switch (code) {
            case DEFINE_BITS_LOSSLESS:
            case DEFINE_BITS_LOSSLESS2:
                // Its id, its format, then its width and height.
                if (end - at >= 7) size = Size{littleEndian16(movie, at + 3), littleEndian16(movie, at + 5)};
                break;
            case JPEG_TABLES:
                pictureSize(movie, at, end, size);
                break;
            case DEFINE_BITS:
            case DEFINE_BITS_JPEG2:
                pictureSize(movie, at + 2, end, size);
                break;
            case DEFINE_BITS_JPEG3:
            case DEFINE_BITS_JPEG4: {
                // Its id and the offset of its alpha data, which follows the picture (and in the
                // later kind, its deblocking).
                const qsizetype head = code == DEFINE_BITS_JPEG3 ? 6 : 8;
                if (end - at < head) break;
                const qsizetype picture = static_cast<qsizetype>(readU32(movie, static_cast<int>(at + 2)));
                pictureSize(movie, at + head, std::min(end, at + head + picture), size);
                break;
            }
            case TAG_DEFINE_BINARY_DATA:
                // Its id, four reserved bytes, then the data: a movie held so is played with the
                // movie's own bytes (Loader.loadBytes), past every check a loaded file gets.
                if (end - at > 6) found.movies.push_back(movie.mid(at + 6, end - at - 6));
                break;
            default:
                break;
        }
        if (size) {
            keepLarger(found.largest, *size);
            found.totalPixels += static_cast<uint64_t>(size->first) * size->second;
        }
        at = end;
    }
    return found;
}

std::optional<std::pair<uint32_t, uint32_t>> SwfFile::largestBitmap(const QByteArray& movie) {
    return bitmaps(movie).largest;
}

bool SwfFile::isActionScript3(const QByteArray& movie) {
    if (movie.size() < 9) return false;
    const int bits = static_cast<uint8_t>(movie[8]) >> 3;
    const int at = 8 + (5 + 4 * bits + 7) / 8 + 4;
    if (movie.size() < at + 3) return false;
    const uint32_t head = static_cast<uint8_t>(movie[at]) | static_cast<uint8_t>(movie[at + 1]) << 8;
    if (static_cast<int>(head >> 6) != TAG_FILE_ATTRIBUTES) return false;
    const int flags = (head & 0x3F) == 0x3F ? at + 6 : at + 2;
    return movie.size() > flags && (static_cast<uint8_t>(movie[flags]) & 0x08) != 0;
}

SwfFile::Prepared SwfFile::prepareFile(const std::string& path, qint64 maxLength,
                                       const std::string& linkMovieUrl) {
    Prepared p;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        p.refused = "the movie file cannot be read";
        return p;
    }
    // The header first: a movie that declares more than the bound is not read at all.
    const QByteArray head = file.read(8);
    if (!version(head)) {
        p.refused = "it is not a SWF movie";
        return p;
    }
    const qint64 bound = std::min<qint64>(maxLength, 0xFFFFFFFFLL);
    if (static_cast<qint64>(readU32(head, 4)) > bound || file.size() > bound) {
        p.version = static_cast<uint8_t>(head[3]);
        p.compression = compression(head);
        uncompressed(head, maxLength, &p.refused);
        if (p.refused.empty()) p.refused = "the file is larger than the bound of " + std::to_string(bound);
        return p;
    }
    return prepare(head + file.readAll(), maxLength, linkMovieUrl);
}

SwfFile::Prepared SwfFile::prepare(const QByteArray& file, qint64 maxLength,
                                   const std::string& linkMovieUrl) {
    Prepared p;
    std::optional<int> v = version(file);
    if (!v) {
        p.refused = "it is not a SWF movie";
        return p;
    }
    p.version = *v;
    p.compression = compression(file);
    std::optional<QByteArray> movie = uncompressed(file, maxLength, &p.refused);
    if (!movie) return p;
    p.refused.clear();
    p.refused = contentRefusal(*movie, maxLength);
    if (!p.refused.empty()) return p;
    p.sound = makesSound(*movie);
    if (p.version < FIRST_VERSION_WITH_LINK_MOVIE) {
        p.movie = std::move(*movie);
        p.noRoad = "movies older than SWF 5 have no functions for a callback";
        return p;
    }
    if (p.version >= FIRST_VERSION_WITH_AS3 && isActionScript3(*movie)) {
        p.movie = std::move(*movie);
        p.road = VariableRoad::OwnCallback;
        return p;
    }
    const bool own = p.version >= FIRST_VERSION_WITH_CALLBACKS;
    std::string damaged;
    QByteArray served =
        withFirstAction(*movie, own ? variableCallbackAction() : linkMovieAction(linkMovieUrl), &damaged);
    if (served.isEmpty()) {
        // The engine may still play what it can of it.
        p.movie = std::move(*movie);
        p.noRoad = damaged;
        return p;
    }
    p.movie = std::move(served);
    p.road = own ? VariableRoad::Callback : VariableRoad::LinkMovie;
    return p;
}

QByteArray SwfFile::variableCallbackAction(const char* root) {
    // flash.external.ExternalInterface.addCallback(CLIENT_CALLBACK, null,
    //     function (n, v) { <root>[n] = v; return true; });
    // The answer tells the page that the callback was there.
    QByteArray body;
    action(body, ACTION_PUSH, pushString(root));
    action(body, ACTION_GET_VARIABLE);
    action(body, ACTION_PUSH, pushString("n"));
    action(body, ACTION_GET_VARIABLE);
    action(body, ACTION_PUSH, pushString("v"));
    action(body, ACTION_GET_VARIABLE);
    action(body, ACTION_SET_MEMBER);
    QByteArray yes;
    yes.append(static_cast<char>(PUSH_BOOLEAN));
    yes.append('\1');
    action(body, ACTION_PUSH, yes);
    action(body, ACTION_RETURN);

    QByteArray function;
    function.append('\0');  // anonymous
    putU16(function, 2);
    function.append("n");
    function.append('\0');
    function.append("v");
    function.append('\0');
    putU16(function, static_cast<uint32_t>(body.size()));

    QByteArray code;
    action(code, ACTION_DEFINE_FUNCTION, function);
    code.append(body);
    // The arguments go on the stack last first, then their count.
    QByteArray args;
    args.append(static_cast<char>(PUSH_NULL));
    args.append(pushString(CLIENT_CALLBACK));
    args.append(static_cast<char>(PUSH_INTEGER));
    putU32(args, 3);
    args.append(pushString("flash"));
    action(code, ACTION_PUSH, args);
    action(code, ACTION_GET_VARIABLE);
    action(code, ACTION_PUSH, pushString("external"));
    action(code, ACTION_GET_MEMBER);
    action(code, ACTION_PUSH, pushString("ExternalInterface"));
    action(code, ACTION_GET_MEMBER);
    action(code, ACTION_PUSH, pushString("addCallback"));
    action(code, ACTION_CALL_METHOD);
    action(code, ACTION_POP);
    code.append(static_cast<char>(ACTION_END));
    return code;
}

QByteArray SwfFile::linkMovieAction(const std::string& url) {
    // loadMovieNum(url, LINK_MOVIE_LEVEL): a GetURL whose target is the level.
    QByteArray payload;
    payload.append(url.c_str());
    payload.append('\0');
    payload.append(("_level" + std::to_string(LINK_MOVIE_LEVEL)).c_str());
    payload.append('\0');
    QByteArray code;
    action(code, ACTION_GET_URL, payload);
    code.append(static_cast<char>(ACTION_END));
    return code;
}

QByteArray SwfFile::linkMovie() {
    // Header (version 8, no stage, 12 frames a second, one frame), file attributes (none set),
    // the callback, a stop, one frame, end.
    QByteArray movie("FWS\x08\0\0\0\0", 8);
    movie.append(QByteArray("\x00\x00\x0C\x01\x00", 5));
    putU16(movie, TAG_FILE_ATTRIBUTES << 6 | 4);
    putU32(movie, 0);
    QByteArray code = variableCallbackAction("_level0");
    code.insert(code.size() - 1, static_cast<char>(ACTION_STOP));
    movie.append(doActionTag(code));
    putU16(movie, TAG_SHOW_FRAME << 6);
    putU16(movie, TAG_END << 6);
    setU32(movie, 4, static_cast<uint32_t>(movie.size()));
    return movie;
}

QByteArray SwfFile::withVariableCallback(const QByteArray& data, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return data;
    };
    std::optional<int> v = version(data);
    if (!v) return fail("not a SWF movie");
    if (*v < FIRST_VERSION_WITH_CALLBACKS) return fail("the movie is older than SWF 8");
    std::string reason;
    std::optional<QByteArray> movie = uncompressed(data, DEFAULT_MAX_LENGTH, &reason);
    if (!movie) return fail(reason);
    QByteArray served = withFirstAction(*movie, variableCallbackAction(), &reason);
    if (served.isEmpty()) return fail(reason);
    if (why) why->clear();
    return served;
}

QByteArray SwfFile::withFirstAction(const QByteArray& movie, const QByteArray& code, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return QByteArray();
    };
    // Header: the frame rectangle (5 bits of field size, four fields), frame rate and count.
    if (movie.size() < 9) return fail("the movie header is cut short");
    const int bits = static_cast<uint8_t>(movie[8]) >> 3;
    int at = 8 + (5 + 4 * bits + 7) / 8 + 4;
    if (movie.size() < at + 2) return fail("the movie header is cut short");

    // A movie of version 8 or later starts with its file attributes; the action goes after them.
    const uint32_t head = static_cast<uint8_t>(movie[at]) | static_cast<uint8_t>(movie[at + 1]) << 8;
    if (static_cast<int>(head >> 6) == TAG_FILE_ATTRIBUTES) {
        uint32_t size = head & 0x3F;
        int next = at + 2;
        if (size == 0x3F) {
            if (movie.size() < at + 6) return fail("the movie's first tag is cut short");
            size = readU32(movie, at + 2);
            next = at + 6;
        }
        if (static_cast<qsizetype>(next) + size > static_cast<qsizetype>(movie.size()))
            return fail("the movie's first tag is cut short");
        at = next + static_cast<int>(size);
    }

    QByteArray out = movie;
    out.insert(at, doActionTag(code));
    setU32(out, 4, static_cast<uint32_t>(out.size()));
    if (why) why->clear();
    return out;
}

}  // namespace gaming::client::movie
