#pragma once
// A small writer of SWF movies (version 8 by default, uncompressed unless asked) for test
// movies and the sandbox site's movies: filled rectangles, text fields drawn
// with a device font, rectangle buttons that run actions when released, named
// placements, frames and frame actions with AVM1 code; and, for SWF 9 and later, ActionScript 3
// code written with swf::abc (AbcWriter.h).
//
// Coordinates are in pixels (the writer converts to twips); colours are RGB.
//
//   swf::Movie movie(640, 480);
//   movie.setBackground({0x20, 0x30, 0x50});
//   movie.placeBox({10, 10, 100, 40}, {0xff, 0, 0});
//   int field = movie.defineText({.bounds = {10, 60, 300, 20}, .variable = "status"});
//   movie.place(field, "statusField");
//   swf::Actions a;
//   a.fscommand("movie", "login ready complete");
//   movie.doAction(a);
//   movie.showFrame();
//   std::vector<uint8_t> bytes = movie.bytes();
//
// AVM1 code is written with swf::Actions, a stack assembler with labels:
//
//   swf::Actions a;
//   a.push("count").var("count").push(1).add().setVariable();  // count = count + 1
//   a.var("count").push(3).less().not_().ifTrue("done");       // if (!(count < 3)) goto done
//   ...
//   a.label("done");
//
// Function bodies are Actions of their own: a.defineFunction("f", {"x"}, body).
// Labels are local to one Actions.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace swf {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// A rectangle in pixels.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Tag codes the writer produces (and the reader names).
enum Tag : uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    SetBackgroundColor = 9,
    DoAction = 12,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineButton2 = 34,
    DefineEditText = 37,
    DefineFont2 = 48,
    FileAttributes = 69,
    SymbolClass = 76,
    DoAbc2 = 82,
};

// AVM1 action codes that take no operand.
enum class Op : uint8_t {
    NextFrame = 0x04,
    Play = 0x06,
    Stop = 0x07,
    Subtract = 0x0B,
    Multiply = 0x0C,
    Divide = 0x0D,
    Not = 0x12,
    StringEquals = 0x13,
    StringLength = 0x14,
    Pop = 0x17,
    ToInteger = 0x18,
    GetVariable = 0x1C,
    SetVariable = 0x1D,
    StringAdd = 0x21,
    Trace = 0x26,
    Delete = 0x3A,
    DefineLocal = 0x3C,
    CallFunction = 0x3D,
    Return = 0x3E,
    Modulo = 0x3F,
    NewObject = 0x40,
    DefineLocal2 = 0x41,
    InitArray = 0x42,
    InitObject = 0x43,
    TypeOf = 0x44,
    Add2 = 0x47,
    Less2 = 0x48,
    Equals2 = 0x49,
    ToNumber = 0x4A,
    ToString = 0x4B,
    PushDuplicate = 0x4C,
    GetMember = 0x4E,
    SetMember = 0x4F,
    Increment = 0x50,
    Decrement = 0x51,
    CallMethod = 0x52,
    NewMethod = 0x53,
    StrictEquals = 0x66,
    Greater = 0x67,
};

// An AVM1 action list. Every method appends and returns *this.
class Actions {
public:
    // Push one value each.
    Actions& push(const std::string& text);
    Actions& push(const char* text) { return push(std::string(text)); }
    Actions& push(double number);  // integers in int32 range are pushed as integers
    Actions& push(int number) { return push(static_cast<double>(number)); }
    Actions& pushBool(bool value);
    Actions& pushNull();
    Actions& pushUndefined();
    Actions& pushRegister(uint8_t reg);

    Actions& op(Op code);
    Actions& getVariable() { return op(Op::GetVariable); }  // name -> value
    Actions& setVariable() { return op(Op::SetVariable); }  // name value ->
    Actions& getMember() { return op(Op::GetMember); }      // object name -> value
    Actions& setMember() { return op(Op::SetMember); }      // object name value ->
    // args pushed last-first, then the count, then the name.
    Actions& callFunction() { return op(Op::CallFunction); }
    // args pushed last-first, then the count, then the object, then the method name.
    Actions& callMethod() { return op(Op::CallMethod); }
    // args pushed last-first, then the count, then the constructor's name.
    Actions& newObject() { return op(Op::NewObject); }
    Actions& pop() { return op(Op::Pop); }
    Actions& add() { return op(Op::Add2); }
    Actions& stringAdd() { return op(Op::StringAdd); }
    Actions& equals() { return op(Op::Equals2); }
    Actions& strictEquals() { return op(Op::StrictEquals); }
    Actions& less() { return op(Op::Less2); }
    Actions& not_() { return op(Op::Not); }
    Actions& dup() { return op(Op::PushDuplicate); }
    Actions& returnValue() { return op(Op::Return); }
    Actions& defineLocal() { return op(Op::DefineLocal); }  // name value ->
    Actions& stop() { return op(Op::Stop); }

    // Pops the top of the stack into the register (AVM1 StoreRegister leaves
    // it on the stack; this pops it too).
    Actions& storeRegister(uint8_t reg, bool keepOnStack = false);

    // Labels and branches. A label may be used before it is placed.
    Actions& label(const std::string& name);
    Actions& jump(const std::string& label);
    Actions& ifTrue(const std::string& label);  // pops the condition

    // function name(params...) { body } ; with an empty name the function is
    // left on the stack (a function expression).
    Actions& defineFunction(const std::string& name, const std::vector<std::string>& params,
                            const Actions& body);

    Actions& getUrl(const std::string& url, const std::string& target);
    // fscommand(command, args) as the player sees it.
    Actions& fscommand(const std::string& command, const std::string& args) {
        return getUrl("FSCommand:" + command, args);
    }
    // getURL with the URL and target taken from the stack (URL pushed first); with a URL of
    // "FSCommand:<command>" and the arguments as target it is an fscommand built at run time.
    Actions& getUrl2();
    Actions& constantPool(const std::vector<std::string>& constants);

    // Conveniences over the above.
    // name = value (a text).
    Actions& setVar(const std::string& name, const std::string& value) {
        return push(name).push(value).setVariable();
    }
    // Pushes the value of a variable (a path such as "_root.x" works too).
    Actions& var(const std::string& name) { return push(name).getVariable(); }
    // Calls name(args) where the args are already pushed last-first; the result stays on the stack.
    Actions& call(const std::string& name, int argc) { return push(argc).push(name).callFunction(); }
    // Calls object.method(args): args pushed last-first, then the object; the result stays.
    Actions& callOn(const std::string& method, int argc);
    // Appends another list (labels stay the other list's own).
    Actions& append(const Actions& other);

    // The encoded actions without the end flag; throws std::logic_error for a
    // label that was used but never placed.
    std::vector<uint8_t> bytes() const;
    bool empty() const { return items_.empty(); }

private:
    struct Item {
        std::vector<uint8_t> code;  // one whole action record, or raw bytes
        std::string target;         // for If/Jump: the label; its offset is patched in
    };
    std::vector<Item> items_;
    std::map<std::string, size_t> labels_;  // label -> index of the next item
    void record(uint8_t code, const std::vector<uint8_t>& payload);
};

struct TextField {
    Box bounds;
    std::string variable;  // the _root variable the field shows and edits; may be empty
    std::string text;      // initial text
    bool input = false;    // the user can type into it
    bool password = false;
    bool multiline = false;
    bool border = false;
    bool html = false;
    int fontSize = 14;  // pixels
    Rgb color{0, 0, 0};
    int maxLength = 0;  // 0: no limit
};

struct Button {
    Box bounds;
    std::string label;
    Rgb face{0xdd, 0xdd, 0xdd};
    Rgb faceOver{0xff, 0xff, 0xcc};
    Rgb labelColor{0, 0, 0};
    Actions onRelease;
};

// How a whole file is stored: as it is ("FWS"), its body after the first 8 bytes deflated with
// zlib ("CWS"), or compressed with LZMA ("ZWS": after the 8 bytes, the compressed length (4 bytes),
// the 5 bytes of LZMA properties and the raw LZMA stream).
enum class Compression { None, Zlib, Lzma };

// An uncompressed file (as Movie::bytes gives it) stored the given way.
std::vector<uint8_t> compressed(const std::vector<uint8_t>& uncompressed, Compression how);
// The file back as "FWS"; throws std::runtime_error when it does not decompress.
std::vector<uint8_t> uncompressed(const std::vector<uint8_t>& file);

class Movie {
public:
    explicit Movie(int width, int height, int version = 8, int framesPerSecond = 24);

    void setBackground(Rgb color);
    // A rate below one frame a second too (the file holds it in 1/256ths).
    void setFrameRate(double framesPerSecond) { rate_ = static_cast<unsigned>(framesPerSecond * 256); }
    // A filled rectangle shape at (0,0) of the box's size, with an optional
    // border; returns the character id.
    int defineRectangle(int width, int height, Rgb fill, int borderPixels = 0, Rgb border = {});
    int defineText(const TextField& field);
    int defineButton(const Button& button);
    // Places a character at the next free depth; returns the depth.
    int place(int characterId, const std::string& name = {}, int x = 0, int y = 0);
    void remove(int depth);
    // Defines and places a rectangle / text field / button at its bounds.
    int placeBox(const Box& box, Rgb fill, int borderPixels = 0, Rgb border = {});
    int placeText(const TextField& field, const std::string& name = {});
    int placeButton(const Button& button, const std::string& name = {});
    void doAction(const Actions& actions);
    // ActionScript 3 code (an ABC file, see AbcWriter.h) whose scripts run when the tag plays;
    // it marks the movie as an ActionScript 3 one. SWF 9 and later only.
    void doAbc(const std::vector<uint8_t>& abc);
    // Names the class ("package.Name", defined by an earlier doAbc) the movie's root is made of.
    void documentClass(const std::string& name);
    void showFrame();
    // Any other tag, already encoded.
    void rawTag(uint16_t code, const std::vector<uint8_t>& body);

    // The whole file; an unfinished frame is shown first.
    std::vector<uint8_t> bytes() const;
    std::vector<uint8_t> bytes(Compression how) const { return compressed(bytes(), how); }
    bool writeFile(const std::string& path) const;

private:
    int fontId();
    int nextId_ = 1;
    int nextDepth_ = 1;
    int frames_ = 0;
    bool frameOpen_ = false;
    int font_ = 0;
    int width_;
    int height_;
    int version_;
    unsigned rate_;  // frames a second, in 1/256ths
    std::vector<uint8_t> tags_;
};

// A parsed tag of a SWF file, for tests.
struct ParsedTag {
    uint16_t code = 0;
    std::vector<uint8_t> body;
};

struct ParsedMovie {
    int version = 0;
    uint32_t fileLength = 0;
    int widthTwips = 0;
    int heightTwips = 0;
    double frameRate = 0;
    int frameCount = 0;
    std::vector<ParsedTag> tags;
};

// Reads an uncompressed SWF's header and tag list; throws std::runtime_error
// when the bytes are not one.
ParsedMovie parse(const std::vector<uint8_t>& bytes);

}  // namespace swf
