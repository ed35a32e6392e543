/*
 * Builds SWF movies in memory, changes their compression and takes them apart again. A Movie keeps
 * one growing buffer of finished tags: the define functions add a character and return its id, the
 * place functions put it at the next depth, and scripts encoded by Actions become tag bodies. Tags
 * take effect in order, so a character is defined before it is placed. Movie::bytes adds the
 * header and the closing tags without ending the movie. compressed() and uncompressed() convert
 * such a file between its packings, and parse() reads the uncompressed form.
 */
#include "support/swf/SwfWriter.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace swf {

namespace {

constexpr int TWIPS = 20;

void u8(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
}
// Little-endian. Bits above the sixteenth are dropped, so a caller whose value may be larger has
// to check it first, as defineFunction() does.
void u16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
void str(std::vector<uint8_t>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}
void appendBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Writes bit fields most significant bit first, as the format's RECT, MATRIX
// and shape records are packed.
class Bits {
public:
    // Full bytes go straight to the caller's vector and the destructor pads the last one. Nothing
    // else may be appended to the vector while a partial byte is pending, or it would land ahead
    // of those bits; hence the short scopes in which a Bits is used.
    explicit Bits(std::vector<uint8_t>& out) : out_(out) {}
    ~Bits() { flush(); }
    void put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc_ = static_cast<uint8_t>((acc_ << 1) | ((value >> i) & 1));
            if (++used_ == 8) {
                out_.push_back(acc_);
                acc_ = 0;
                used_ = 0;
            }
        }
    }
    // put() takes the low bits, which cuts a negative value to its two's complement form: -4 in 5
    // bits is 11100.
    void putSigned(int32_t value, int count) { put(static_cast<uint32_t>(value), count); }
    // Pads to the next byte.
    void flush() {
        if (used_ > 0) {
            out_.push_back(static_cast<uint8_t>(acc_ << (8 - used_)));
            acc_ = 0;
            used_ = 0;
        }
    }

private:
    std::vector<uint8_t>& out_;
    uint8_t acc_ = 0;
    int used_ = 0;
};

// Bits a signed field needs to hold the value.
int signedBits(int32_t v) {
    // n bits hold -2^(n-1) to 2^(n-1) - 1. 20 needs 6 bits, since 5 stop at 15; -16 fits in 5, and
    // 0 still takes 1.
    int n = 1;
    while (v < -(1 << (n - 1)) || v >= (1 << (n - 1))) ++n;
    return n;
}

void rect(std::vector<uint8_t>& out, int xMin, int xMax, int yMin, int yMax) {
    // One width serves the four values, so the widest decides. For 550 by 400 pixels the largest
    // is 11000 twips, which needs 15 bits: 5 + 4 * 15 = 65 bits, padded to 9 bytes.
    int n = std::max({signedBits(xMin), signedBits(xMax), signedBits(yMin), signedBits(yMax)});
    Bits b(out);
    b.put(static_cast<uint32_t>(n), 5);
    b.putSigned(xMin, n);
    b.putSigned(xMax, n);
    b.putSigned(yMin, n);
    b.putSigned(yMax, n);
}

void translate(std::vector<uint8_t>& out, int xTwips, int yTwips) {
    Bits b(out);
    b.put(0, 1);  // no scale
    b.put(0, 1);  // no rotation
    // A zero translation is seven zero bits, one byte once padded. The early return still pads,
    // through the destructor of b.
    if (xTwips == 0 && yTwips == 0) {
        b.put(0, 5);
        return;
    }
    int n = std::max(signedBits(xTwips), signedBits(yTwips));
    b.put(static_cast<uint32_t>(n), 5);
    b.putSigned(xTwips, n);
    b.putSigned(yTwips, n);
}

void rgb(std::vector<uint8_t>& out, Rgb c) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
}

}  // namespace

// ---------------------------------------------------------------- Actions

void Actions::record(uint8_t code, const std::vector<uint8_t>& payload) {
    Item item;
    item.code.push_back(code);
    // Codes from 0x80 up carry a length and a payload. A lower code is a single byte, and a
    // payload passed with it is not written.
    if (code >= 0x80) {
        u16(item.code, static_cast<unsigned>(payload.size()));
        appendBytes(item.code, payload);
    }
    items_.push_back(std::move(item));
}

Actions& Actions::push(const std::string& text) {
    // str() marks the end of the text with a NUL, so one inside would end it early and the rest
    // would be read as further values to push.
    if (text.find('\0') != std::string::npos) throw std::invalid_argument("AVM1 strings cannot hold NUL");
    std::vector<uint8_t> p{0};
    str(p, text);
    record(0x96, p);
    return *this;
}

Actions& Actions::push(double number) {
    std::vector<uint8_t> p;
    // Whole numbers in the int32 range go out as four-byte integers; fractions, larger values,
    // infinities and NaN take the eight-byte form. The range test also guards the cast below,
    // which is undefined for values outside it.
    if (std::isfinite(number) && number == std::floor(number) && number >= -2147483648.0 &&
        number <= 2147483647.0) {
        u8(p, 7);
        u32(p, static_cast<uint32_t>(static_cast<int32_t>(number)));
    } else {
        // A pushed double keeps its two 32-bit halves in the opposite order:
        // the high half first, each half little-endian.
        uint64_t bitsOf;
        std::memcpy(&bitsOf, &number, sizeof bitsOf);
        u8(p, 6);
        // 1.5 is 3FF80000 00000000 in hexadecimal, so its bytes are 00 00 F8 3F 00 00 00 00.
        u32(p, static_cast<uint32_t>(bitsOf >> 32));
        u32(p, static_cast<uint32_t>(bitsOf & 0xffffffffu));
    }
    record(0x96, p);
    return *this;
}

Actions& Actions::pushBool(bool value) {
    record(0x96, {5, static_cast<uint8_t>(value ? 1 : 0)});
    return *this;
}

Actions& Actions::pushNull() {
    record(0x96, {2});
    return *this;
}

Actions& Actions::pushUndefined() {
    record(0x96, {3});
    return *this;
}

Actions& Actions::pushRegister(uint8_t reg) {
    record(0x96, {4, reg});
    return *this;
}

Actions& Actions::op(Op code) {
    record(static_cast<uint8_t>(code), {});
    return *this;
}

Actions& Actions::storeRegister(uint8_t reg, bool keepOnStack) {
    record(0x87, {reg});
    // The store action leaves the value on the stack, so dropping it takes an action of its own.
    if (!keepOnStack) pop();
    return *this;
}

Actions& Actions::label(const std::string& name) {
    // The label belongs to the item added next. An appended block or a function body is one item,
    // so a label cannot lead into the middle of it.
    if (!labels_.emplace(name, items_.size()).second) throw std::logic_error("label placed twice: " + name);
    return *this;
}

Actions& Actions::jump(const std::string& target) {
    // The record is 99 02 00 and two offset bytes, at positions 3 and 4, which bytes() fills in.
    // The target is set on the last item because record() has just added it.
    record(0x99, {0, 0});
    items_.back().target = target;
    return *this;
}

Actions& Actions::ifTrue(const std::string& target) {
    record(0x9D, {0, 0});
    items_.back().target = target;
    return *this;
}

Actions& Actions::defineFunction(const std::string& name, const std::vector<std::string>& params,
                                 const Actions& body) {
    // The body is encoded with its own labels, so its branches stay inside it, and a label missing
    // there throws before anything is added here.
    const std::vector<uint8_t> code = body.bytes();
    if (code.size() > 0xffff) throw std::length_error("function body over 64 KiB");
    std::vector<uint8_t> p;
    str(p, name);
    u16(p, static_cast<unsigned>(params.size()));
    for (const std::string& param : params) str(p, param);
    u16(p, static_cast<unsigned>(code.size()));
    // The record's length covers the name, the parameters and the size field but not the code,
    // which is why the code becomes an item of its own. Branches across the function still come
    // out right, as positions are summed over both items.
    record(0x9B, p);
    // The body follows the record; its size is the record's last field.
    items_.push_back(Item{code, {}});
    return *this;
}

Actions& Actions::getUrl(const std::string& url, const std::string& target) {
    std::vector<uint8_t> p;
    str(p, url);
    str(p, target);
    record(0x83, p);
    return *this;
}

Actions& Actions::getUrl2() {
    record(0x9A, {0});
    return *this;
}

Actions& Actions::constantPool(const std::vector<std::string>& constants) {
    std::vector<uint8_t> p;
    u16(p, static_cast<unsigned>(constants.size()));
    for (const std::string& c : constants) str(p, c);
    record(0x88, p);
    return *this;
}

Actions& Actions::callOn(const std::string& method, int argc) {
    // The object is on top of the args; the count has to go under it.
    // Stack before: args..., object. AVM1 wants: args..., count, object, name.
    // So keep the object in a register while the count is pushed.
    storeRegister(0);
    // Register 0 is overwritten, so a script cannot keep a value there across a call made this
    // way.
    push(argc).pushRegister(0).push(method).callMethod();
    return *this;
}

Actions& Actions::append(const Actions& other) {
    // The other block is encoded now: both may use the same label names, and later changes to it
    // are not picked up.
    items_.push_back(Item{other.bytes(), {}});
    return *this;
}

std::vector<uint8_t> Actions::bytes() const {
    std::vector<size_t> start(items_.size() + 1, 0);
    for (size_t i = 0; i < items_.size(); ++i) start[i + 1] = start[i] + items_[i].code.size();
    std::vector<uint8_t> out;
    for (size_t i = 0; i < items_.size(); ++i) {
        std::vector<uint8_t> code = items_[i].code;
        if (!items_[i].target.empty()) {
            auto at = labels_.find(items_[i].target);
            if (at == labels_.end()) throw std::logic_error("label never placed: " + items_[i].target);
            // Offsets count from the end of the branch. A five-byte jump at position 1 back to
            // position 0 ends at 6, so its offset is -6, stored as FA FF. The field is a signed
            // 16-bit number, hence the limits below.
            long offset = static_cast<long>(start[at->second]) - static_cast<long>(start[i + 1]);
            if (offset < -32768 || offset > 32767) throw std::length_error("branch too far");
            code[3] = static_cast<uint8_t>(offset & 0xff);
            code[4] = static_cast<uint8_t>((offset >> 8) & 0xff);
        }
        appendBytes(out, code);
    }
    return out;
}

// ---------------------------------------------------------------- Movie

Movie::Movie(int width, int height, int version, int framesPerSecond)
    : width_(width), height_(height), version_(version), rate_(static_cast<unsigned>(framesPerSecond) << 8) {
    if (version_ >= 8) {
        // Written in the constructor so that it comes ahead of the tags a caller adds. doAbc()
        // relies on that position when it sets a flag in it.
        std::vector<uint8_t> attrs;
        u32(attrs, 0x01);  // may use the network (the movie link is a socket)
        rawTag(FileAttributes, attrs);
    }
}

void Movie::rawTag(uint16_t code, const std::vector<uint8_t>& body) {
    // Code and length share 16 bits: code 12 with 10 bytes gives 0x030A. A length of 3F announces
    // a 32-bit length after it, so a body of exactly 63 bytes already takes the long form.
    if (body.size() < 0x3f) {
        u16(tags_, static_cast<unsigned>((code << 6) | body.size()));
    } else {
        u16(tags_, static_cast<unsigned>((code << 6) | 0x3f));
        u32(tags_, static_cast<uint32_t>(body.size()));
    }
    appendBytes(tags_, body);
    // Keeps track of tags added since the last frame was shown, so that bytes() knows whether a
    // frame is left to close. The file attributes describe the movie and do not open a frame.
    if (code == ShowFrame) {
        ++frames_;
        frameOpen_ = false;
    } else if (code != FileAttributes) {
        frameOpen_ = true;
    }
}

void Movie::setBackground(Rgb color) {
    std::vector<uint8_t> body;
    rgb(body, color);
    rawTag(SetBackgroundColor, body);
}

int Movie::defineRectangle(int width, int height, Rgb fill, int borderPixels, Rgb border) {
    const int id = nextId_++;
    const int w = width * TWIPS;
    const int h = height * TWIPS;
    const int line = borderPixels * TWIPS;
    std::vector<uint8_t> body;
    u16(body, static_cast<unsigned>(id));
    // The border is centred on the outline, so the bounds reach half its width further out: one
    // pixel is 20 twips and adds 10 on each side.
    rect(body, -line / 2, w + line / 2, -line / 2, h + line / 2);
    u8(body, 1);     // one fill style
    u8(body, 0x00);  // solid
    rgb(body, fill);
    const int lineBits = line > 0 ? 1 : 0;
    u8(body, lineBits);  // line styles
    if (line > 0) {
        u16(body, static_cast<unsigned>(line));
        rgb(body, border);
    }
    {
        Bits b(body);
        b.put(1, 4);  // fill style index bits
        // Without a border the line index is zero bits wide, and the flag and the index below are
        // left unset or out to match.
        b.put(static_cast<uint32_t>(lineBits), 4);
        // Style change: move to (0,0), fill on the right of the clockwise
        // outline, the border line when there is one.
        b.put(0, 1);
        b.put(0, 1);  // new styles
        b.put(static_cast<uint32_t>(lineBits), 1);
        b.put(1, 1);  // fill style 1
        b.put(0, 1);  // fill style 0
        b.put(1, 1);  // move to
        b.put(1, 5);
        b.putSigned(0, 1);
        b.putSigned(0, 1);
        b.put(1, 1);
        if (lineBits) b.put(1, 1);
        // Right, down, left, up: clockwise, as y grows downwards, and back at the start, which
        // closes the outline.
        const std::pair<int, bool> edges[] = {{w, false}, {h, true}, {-w, false}, {-h, true}};
        for (const auto& [delta, vertical] : edges) {
            // The width is stored less 2 in 4 bits, so it runs from 2 to 17 bits and a side can be
            // up to 65535 twips. 100 pixels are 2000 twips: 12 bits, stored as 10.
            const int n = std::max(2, signedBits(delta));
            b.put(1, 1);  // edge
            b.put(1, 1);  // straight
            b.put(static_cast<uint32_t>(n - 2), 4);
            b.put(0, 1);  // not a general line
            b.put(vertical ? 1 : 0, 1);
            b.putSigned(delta, n);
        }
        b.put(0, 6);  // end of shape
    }
    rawTag(DefineShape, body);
    return id;
}

int Movie::fontId() {
    // Made on first use and then shared; 0 means not made yet. Callers ask for the id before they
    // write their own tag, so the font stands ahead of the text that refers to it.
    if (font_ == 0) {
        // A device font: no glyphs, the player draws with its own sans-serif.
        font_ = nextId_++;
        std::vector<uint8_t> body;
        u16(body, static_cast<unsigned>(font_));
        u8(body, 0);  // no layout, narrow offsets and codes
        u8(body, 1);  // Latin
        const std::string name = "_sans";
        u8(body, static_cast<unsigned>(name.size()));
        body.insert(body.end(), name.begin(), name.end());
        u16(body, 0);  // glyphs
        u16(body, 0);  // code table offset
        rawTag(DefineFont2, body);
    }
    return font_;
}

namespace {

std::vector<uint8_t> editText(int id, int font, const TextField& f, bool readOnly, bool centered) {
    std::vector<uint8_t> body;
    u16(body, static_cast<unsigned>(id));
    rect(body, 0, f.bounds.width * TWIPS, 0, f.bounds.height * TWIPS);
    // Some bits switch behaviour, others announce a field: 0x02 the maximum length, 0x80 the
    // initial text. Those must be set under the same condition as the matching write below, or the
    // fields after it would be misread.
    uint8_t a = 0x01 | 0x04;  // font, colour
    if (!f.text.empty()) a |= 0x80;
    if (f.multiline) a |= 0x40 | 0x20;
    if (f.password) a |= 0x10;
    if (readOnly) a |= 0x08;
    if (f.maxLength > 0) a |= 0x02;
    uint8_t b = 0x20;  // layout
    if (readOnly) b |= 0x10;
    if (f.border) b |= 0x08;
    if (f.html) b |= 0x02;
    u8(body, a);
    u8(body, b);
    u16(body, static_cast<unsigned>(font));
    u16(body, static_cast<unsigned>(f.fontSize * TWIPS));
    rgb(body, f.color);
    u8(body, 0xff);
    if (f.maxLength > 0) u16(body, static_cast<unsigned>(f.maxLength));
    u8(body, centered ? 2 : 0);
    u16(body, 2 * TWIPS);  // left margin
    u16(body, 2 * TWIPS);  // right margin
    u16(body, 0);          // indent
    u16(body, 0);          // leading
    str(body, f.variable);
    if (!f.text.empty()) str(body, f.text);
    return body;
}

}  // namespace

int Movie::defineText(const TextField& field) {
    const int font = fontId();
    const int id = nextId_++;
    rawTag(DefineEditText, editText(id, font, field, !field.input, false));
    return id;
}

int Movie::defineButton(const Button& button) {
    const int w = button.bounds.width;
    const int h = button.bounds.height;
    const int up = defineRectangle(w, h, button.face, 1, {0x40, 0x40, 0x40});
    const int over = defineRectangle(w, h, button.faceOver, 1, {0x40, 0x40, 0x40});
    int label = 0;
    int fontSize = std::min(14, std::max(8, h - 10));
    int labelTop = std::max(0, (h - fontSize * 14 / 10) / 2);
    if (!button.label.empty()) {
        TextField t;
        t.bounds = {0, 0, w, h - labelTop};
        t.text = button.label;
        t.fontSize = fontSize;
        t.color = button.labelColor;
        const int font = fontId();
        label = nextId_++;
        rawTag(DefineEditText, editText(label, font, t, true, true));
    }
    const int id = nextId_++;
    std::vector<uint8_t> records;
    auto addRecord = [&records](uint8_t states, int character, int depth, int xTwips, int yTwips) {
        u8(records, states);
        u16(records, static_cast<unsigned>(character));
        u16(records, static_cast<unsigned>(depth));
        translate(records, xTwips, yTwips);
        u8(records, 0);  // colour transform: none
    };
    // One shape serves the resting state and the hit area, the other the states over and pressed.
    // The label lies above them at depth 2 and is not part of the hit area, so the face alone
    // decides where the button reacts.
    addRecord(0x01 | 0x08, up, 1, 0, 0);  // up, hit area
    addRecord(0x02 | 0x04, over, 1, 0, 0);
    if (label) addRecord(0x01 | 0x02 | 0x04, label, 2, 0, labelTop * TWIPS);
    u8(records, 0);

    std::vector<uint8_t> body;
    u16(body, static_cast<unsigned>(id));
    u8(body, 0);  // a push button, not a menu
    if (button.onRelease.empty()) {
        u16(body, 0);
        appendBytes(body, records);
    } else {
        // The offset counts from its own first byte, hence the 2 for the field itself: 20 bytes of
        // records, closing zero included, give 22. It is 0 when no actions follow.
        u16(body, static_cast<unsigned>(2 + records.size()));
        appendBytes(body, records);
        u16(body, 0);    // the last (only) condition
        u8(body, 0x08);  // released over the button
        u8(body, 0x00);
        appendBytes(body, button.onRelease.bytes());
        u8(body, 0);
    }
    rawTag(DefineButton2, body);
    return id;
}

int Movie::place(int characterId, const std::string& name, int x, int y) {
    // Depths rise with each placement and are not reused after remove(), so a later object lies
    // above earlier ones. The caller keeps the returned depth, as remove() finds the object by it.
    const int depth = nextDepth_++;
    std::vector<uint8_t> body;
    u8(body, (name.empty() ? 0 : 0x20) | 0x04 | 0x02);
    u16(body, static_cast<unsigned>(depth));
    u16(body, static_cast<unsigned>(characterId));
    translate(body, x * TWIPS, y * TWIPS);
    if (!name.empty()) str(body, name);
    rawTag(PlaceObject2, body);
    return depth;
}

void Movie::remove(int depth) {
    std::vector<uint8_t> body;
    u16(body, static_cast<unsigned>(depth));
    rawTag(RemoveObject2, body);
}

int Movie::placeBox(const Box& box, Rgb fill, int borderPixels, Rgb border) {
    // The definition is an argument of place() and so runs first, which puts its tag ahead of the
    // placement. placeText() and placeButton() rely on the same order.
    return place(defineRectangle(box.width, box.height, fill, borderPixels, border), {}, box.x, box.y);
}

int Movie::placeText(const TextField& field, const std::string& name) {
    return place(defineText(field), name, field.bounds.x, field.bounds.y);
}

int Movie::placeButton(const Button& button, const std::string& name) {
    return place(defineButton(button), name, button.bounds.x, button.bounds.y);
}

void Movie::doAction(const Actions& actions) {
    std::vector<uint8_t> body = actions.bytes();
    // The closing zero is added here and not by Actions::bytes(), whose result is also embedded in
    // other blocks, where a zero would end the script early.
    body.push_back(0);
    rawTag(DoAction, body);
}

void Movie::doAbc(const std::vector<uint8_t>& abc) {
    // The file attributes are the first tag of every movie of SWF 8 and later; their flags'
    // first byte is the tag's third (a short header of two bytes).
    if (version_ < 9 || tags_.size() < 3 || (tags_[0] | tags_[1] << 8) >> 6 != FileAttributes)
        throw std::logic_error("ActionScript 3 code needs a SWF 9 movie");
    tags_[2] |= 0x08;  // the movie's code is ActionScript 3
    std::vector<uint8_t> body;
    u32(body, 0);   // not lazily: its scripts run when the tag plays
    str(body, "");  // no name
    appendBytes(body, abc);
    rawTag(DoAbc2, body);
}

void Movie::documentClass(const std::string& name) {
    std::vector<uint8_t> body;
    u16(body, 1);
    u16(body, 0);  // character 0: the movie's root
    str(body, name);
    rawTag(SymbolClass, body);
}

void Movie::showFrame() {
    rawTag(ShowFrame, {});
}

std::vector<uint8_t> Movie::bytes() const {
    // Works on copies, so the movie can be continued afterwards. An open frame, or a movie with no
    // frame, gets an empty ShowFrame, and the count in the header includes it.
    std::vector<uint8_t> tags = tags_;
    int frames = frames_;
    if (frameOpen_ || frames == 0) {
        u16(tags, ShowFrame << 6);
        ++frames;
    }
    u16(tags, End << 6);

    std::vector<uint8_t> head;
    rect(head, 0, width_ * TWIPS, 0, height_ * TWIPS);
    // The rate is 8.8 fixed point: 24 frames per second is 0x1800, written as 00 18.
    u16(head, rate_);
    u16(head, static_cast<unsigned>(frames));

    std::vector<uint8_t> out{'F', 'W', 'S', static_cast<uint8_t>(version_)};
    // The length covers the whole file, with the 8 bytes that end with this field, so head and
    // tags must be finished first.
    u32(out, static_cast<uint32_t>(8 + head.size() + tags.size()));
    appendBytes(out, head);
    appendBytes(out, tags);
    return out;
}

bool Movie::writeFile(const std::string& path) const {
    const std::vector<uint8_t> data = bytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A failed open leaves the stream in a failed state in which nothing is written, so this one
    // result covers opening, writing and flushing.
    return static_cast<bool>(out.flush());
}

// ---------------------------------------------------------------- reading back

namespace {

class BitReader {
public:
    BitReader(const std::vector<uint8_t>& data, size_t pos) : data_(data), pos_(pos) {}
    uint32_t get(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= data_.size()) throw std::runtime_error("truncated bit field");
            v = (v << 1) | ((data_[pos_] >> (7 - bit_)) & 1);
            if (++bit_ == 8) {
                bit_ = 0;
                ++pos_;
            }
        }
        return v;
    }
    int32_t getSigned(int count) {
        uint32_t v = get(count);
        // Copies the sign bit into the upper bits: 11100 read as 5 bits is 28 and becomes -4. A
        // width of 0 skips this and gives 0.
        if (count > 0 && (v >> (count - 1)) & 1) v |= ~0u << count;
        return static_cast<int32_t>(v);
    }
    size_t alignedPos() const { return bit_ ? pos_ + 1 : pos_; }

private:
    const std::vector<uint8_t>& data_;
    size_t pos_;
    int bit_ = 0;
};

}  // namespace

ParsedMovie parse(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8) throw std::runtime_error("shorter than a header");
    if (bytes[0] != 'F' || bytes[1] != 'W' || bytes[2] != 'S')
        throw std::runtime_error("not an uncompressed SWF");
    ParsedMovie m;
    m.version = bytes[3];
    m.fileLength = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
    if (m.fileLength != bytes.size()) throw std::runtime_error("file length field does not match");
    BitReader r(bytes, 8);
    const int n = static_cast<int>(r.get(5));
    // Declarators are evaluated from left to right, so the reads happen in stored order; as
    // arguments of one call they would have no fixed order.
    const int xMin = r.getSigned(n), xMax = r.getSigned(n), yMin = r.getSigned(n), yMax = r.getSigned(n);
    m.widthTwips = xMax - xMin;
    m.heightTwips = yMax - yMin;
    size_t pos = r.alignedPos();
    if (pos + 4 > bytes.size()) throw std::runtime_error("truncated header");
    // The fraction comes first: 00 18 is 24.0 and 80 0C is 12.5.
    m.frameRate = bytes[pos + 1] + bytes[pos] / 256.0;
    m.frameCount = bytes[pos + 2] | (bytes[pos + 3] << 8);
    pos += 4;
    for (;;) {
        if (pos + 2 > bytes.size()) throw std::runtime_error("tag list without end tag");
        const unsigned head = bytes[pos] | (bytes[pos + 1] << 8);
        pos += 2;
        ParsedTag tag;
        tag.code = static_cast<uint16_t>(head >> 6);
        size_t length = head & 0x3f;
        if (length == 0x3f) {
            if (pos + 4 > bytes.size()) throw std::runtime_error("truncated tag length");
            length = bytes[pos] | (bytes[pos + 1] << 8) | (bytes[pos + 2] << 16) |
                     (static_cast<size_t>(bytes[pos + 3]) << 24);
            pos += 4;
        }
        if (pos + length > bytes.size()) throw std::runtime_error("tag runs past the end");
        tag.body.assign(bytes.begin() + static_cast<long>(pos),
                        bytes.begin() + static_cast<long>(pos + length));
        pos += length;
        const bool end = tag.code == End;
        m.tags.push_back(std::move(tag));
        if (end) break;
    }
    if (pos != bytes.size()) throw std::runtime_error("bytes after the end tag");
    return m;
}

}  // namespace swf

// ---------------------------------------------------------------- compression

namespace swf {

namespace {

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    // The top byte is made unsigned before the shift, as a value from 0x80 up would not fit an
    // int. The caller makes sure that four bytes exist from this position.
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

void putLe32(std::vector<uint8_t>& d, uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> compressed(const std::vector<uint8_t>& file, Compression how) {
    if (file.size() < 8 || file[0] != 'F') throw std::runtime_error("not an uncompressed SWF");
    if (how == Compression::None) return file;
    // The first 8 bytes stay readable in every form. Their length field keeps the uncompressed
    // size, which uncompressed() needs for its buffer; only the first letter changes.
    std::vector<uint8_t> out(file.begin(), file.begin() + 8);
    const uint8_t* body = file.data() + 8;
    const size_t bodySize = file.size() - 8;
    if (how == Compression::Zlib) {
        out[0] = 'C';
        uLongf size = compressBound(static_cast<uLong>(bodySize));
        std::vector<uint8_t> z(size);
        if (compress2(z.data(), &size, body, static_cast<uLong>(bodySize), Z_BEST_COMPRESSION) != Z_OK)
            throw std::runtime_error("zlib failed");
        out.insert(out.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(size));
        return out;
    }
    // LZMA "alone" gives 5 bytes of properties, 8 of length (unknown here) and the stream with
    // its end mark; the file keeps the properties and the stream, after the stream's length.
    out[0] = 'Z';
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&s, &options) != LZMA_OK) throw std::runtime_error("lzma failed");
    // The encoder is called once, so the buffer must take the whole result; without room it would
    // not reach LZMA_STREAM_END and the check below throws.
    std::vector<uint8_t> z(bodySize + bodySize / 2 + 1024);
    s.next_in = body;
    s.avail_in = bodySize;
    s.next_out = z.data();
    s.avail_out = z.size();
    const lzma_ret rc = lzma_code(&s, LZMA_FINISH);
    const size_t produced = z.size() - s.avail_out;
    lzma_end(&s);
    if (rc != LZMA_STREAM_END || produced < 13) throw std::runtime_error("lzma failed");
    // The 13 bytes are the encoder's own header. The file becomes 8 bytes of header, 4 of stream
    // length, 5 of properties and then the stream.
    putLe32(out, static_cast<uint32_t>(produced - 13));
    out.insert(out.end(), z.begin(), z.begin() + 5);
    out.insert(out.end(), z.begin() + 13, z.begin() + static_cast<std::ptrdiff_t>(produced));
    return out;
}

std::vector<uint8_t> uncompressed(const std::vector<uint8_t>& file) {
    if (file.size() < 8 || file[1] != 'W' || file[2] != 'S') throw std::runtime_error("not a SWF");
    if (file[0] == 'F') return file;
    const uint32_t length = le32(file, 4);
    if (length < 8) throw std::runtime_error("bad length");
    std::vector<uint8_t> out(file.begin(), file.begin() + 8);
    out[0] = 'F';
    out.resize(length);
    if (file[0] == 'C') {
        // Goes in as the room available and comes back as the number of bytes written, so a body
        // that inflates to less than the header promises is rejected.
        uLongf size = length - 8;
        if (uncompress(out.data() + 8, &size, file.data() + 8, static_cast<uLong>(file.size() - 8)) != Z_OK ||
            size != length - 8)
            throw std::runtime_error("zlib body does not inflate");
        return out;
    }
    if (file[0] != 'Z' || file.size() < 17) throw std::runtime_error("not a SWF");
    // Rebuilds the header that compressed() took apart: the properties from offset 12, then a
    // length of eight FF bytes, which means unknown, then the stream from offset 17.
    std::vector<uint8_t> alone(file.begin() + 12, file.begin() + 17);
    for (int i = 0; i < 8; ++i) alone.push_back(0xFF);
    alone.insert(alone.end(), file.begin() + 17, file.end());
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK) throw std::runtime_error("lzma failed");
    s.next_in = alone.data();
    s.avail_in = alone.size();
    s.next_out = out.data() + 8;
    s.avail_out = length - 8;
    const lzma_ret rc = lzma_code(&s, LZMA_FINISH);
    // A full buffer is the measure of success. The decoder may stop there before it reads the end
    // mark, which is why LZMA_OK and LZMA_BUF_ERROR are accepted along with it.
    const bool whole = s.avail_out == 0;
    lzma_end(&s);
    if ((rc != LZMA_STREAM_END && rc != LZMA_OK && rc != LZMA_BUF_ERROR) || !whole)
        throw std::runtime_error("lzma body does not decompress");
    return out;
}

}  // namespace swf
