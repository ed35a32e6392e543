#include "gaming/client/platform/movie/SwfFile.h"

#include <zlib.h>

#include <cstdint>

namespace gaming::client::movie {

namespace {

constexpr int TAG_END = 0;
constexpr int TAG_DO_ACTION = 12;
constexpr int TAG_FILE_ATTRIBUTES = 69;

constexpr uint8_t ACTION_END = 0x00;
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
           static_cast<uint8_t>(d[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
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

QByteArray inflateAll(const QByteArray& compressed, uint32_t expected, bool* ok) {
    QByteArray out;
    out.resize(static_cast<qsizetype>(expected));
    z_stream z{};
    *ok = false;
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = expected;
    int rc = inflate(&z, Z_FINISH);
    uint32_t produced = expected - z.avail_out;
    inflateEnd(&z);
    // A stream that ends early leaves a shorter movie, which the engine may still play.
    if (rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK) return {};
    out.resize(static_cast<qsizetype>(produced));
    *ok = true;
    return out;
}

}  // namespace

std::optional<int> SwfFile::version(const QByteArray& data) {
    if (data.size() < 8) return std::nullopt;
    const char s = data[0];
    if ((s != 'F' && s != 'C' && s != 'Z') || data[1] != 'W' || data[2] != 'S') return std::nullopt;
    return static_cast<uint8_t>(data[3]);
}

QByteArray SwfFile::variableCallbackAction() {
    // flash.external.ExternalInterface.addCallback("SetVariable", null,
    //     function (n, v) { _root[n] = v; return true; });
    // The answer tells the page that the callback was there.
    QByteArray body;
    action(body, ACTION_PUSH, pushString("_root"));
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
    args.append(pushString(SET_VARIABLE_CALLBACK));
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

QByteArray SwfFile::withVariableCallback(const QByteArray& data, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return data;
    };
    std::optional<int> v = version(data);
    if (!v) return fail("not a SWF movie");
    if (*v < FIRST_VERSION_WITH_CALLBACKS) return fail("the movie is older than SWF 8");
    if (data[0] == 'Z') return fail("the movie is LZMA-compressed");

    const uint32_t length = readU32(data, 4);
    QByteArray movie;
    if (data[0] == 'C') {
        bool ok = false;
        QByteArray rest = inflateAll(data.mid(8), length < 8 ? 0 : length - 8, &ok);
        if (!ok) return fail("the compressed movie does not inflate");
        movie = data.left(8) + rest;
        movie[0] = 'F';
    } else {
        movie = data;
    }

    // Header: the frame rectangle (5 bits of field size, four fields), frame rate and count.
    if (movie.size() < 9) return fail("the movie header is cut short");
    const int bits = static_cast<uint8_t>(movie[8]) >> 3;
    int at = 8 + (5 + 4 * bits + 7) / 8 + 4;
    if (movie.size() < at + 2) return fail("the movie header is cut short");

    // A movie of version 8 or later starts with its file attributes; the action goes after them.
    const uint32_t head = static_cast<uint8_t>(movie[at]) | static_cast<uint8_t>(movie[at + 1]) << 8;
    if (static_cast<int>(head >> 6) == TAG_FILE_ATTRIBUTES && head >> 6 != TAG_END) {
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

    const QByteArray code = variableCallbackAction();
    QByteArray tag;
    putU16(tag, TAG_DO_ACTION << 6 | 0x3F);
    putU32(tag, static_cast<uint32_t>(code.size()));
    tag.append(code);
    movie.insert(at, tag);
    setU32(movie, 4, static_cast<uint32_t>(movie.size()));
    if (why) why->clear();
    return movie;
}

}  // namespace gaming::client::movie
