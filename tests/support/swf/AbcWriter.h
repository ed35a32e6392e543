#pragma once
// A small writer of ABC (ActionScript 3 byte code), the body of a SWF 9+ DoABC tag: the constant
// pools, methods with their bodies, and scripts whose initialiser runs when the tag is played.
// Enough for test movies whose code runs from one script, with at most a document class (a
// class of no members of its own, whose constructor does the work): no interfaces, no
// exceptions, no optional parameters.
//
//   swf::abc::File abc;
//   swf::abc::Code onData(abc);                 // function (e) { trace(e.data); }
//   onData.findPropStrict("trace").getLocal(1).getProperty("data").callPropVoid("trace", 1).returnVoid();
//   swf::abc::Code init(abc);
//   init.getLocal(0).pushScope();               // the script's global object is its scope
//   ...
//   init.newFunction(abc.method(1, onData));    // a closure over the script's scope
//   ...
//   abc.script(abc.method(0, init), {"socket"}); // "socket": a variable of the script's
//   movie.doAbc(abc.bytes());
//
// A document class: its constructor (getLocal(0).constructSuper(0)...) and class initialiser
// are methods; the script makes it (getLocal(0).getLex("flash.display.MovieClip")
// .newClass(index).initProperty("Main")) and names it; movie.documentClass("Main") binds it.
//
// Names: "flash.net.XMLSocket" is the public name XMLSocket of package flash.net; a name without
// a dot ("send", "socket") is public and found in the public and the builtin (AS3) namespace,
// as a compiler names methods of Object, String and Array.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace swf::abc {

// A u30 as ABC stores it: seven bits a byte, lowest first, the top bit set on every byte but
// the last.
void u30(std::vector<uint8_t>& out, uint32_t value);

class File;

// The byte code of one method body: a stack assembler with labels (forward or backward).
// Every method appends and returns *this.
class Code {
public:
    explicit Code(File& file) : file_(file) {}

    Code& getLocal(int reg);
    Code& setLocal(int reg);
    Code& pushScope();
    Code& pushString(const std::string& text);
    Code& pushByte(int8_t value);
    Code& pushTrue();
    Code& pushFalse();
    Code& pushNull();
    Code& pop();
    Code& dup();
    Code& add();
    Code& equals();
    Code& not_();
    Code& convertInt();
    Code& returnVoid();
    Code& returnValue();

    // The object on the scope chain that has the name (findPropStrict: an error when none).
    Code& findProperty(const std::string& name);
    Code& findPropStrict(const std::string& name);
    // findPropStrict + getProperty in one.
    Code& getLex(const std::string& name);
    Code& getProperty(const std::string& name);              // object -> value
    Code& setProperty(const std::string& name);              // object value ->
    Code& callProperty(const std::string& name, int argc);   // object args... -> result
    Code& callPropVoid(const std::string& name, int argc);   // object args... ->
    Code& constructProp(const std::string& name, int argc);  // object args... -> instance
    // A closure of the method, over the scope chain as it is here.
    Code& newFunction(uint32_t method);
    // The class (File::addClass) made from its base class object on the stack.
    Code& newClass(uint32_t classIndex);
    Code& initProperty(const std::string& name);  // object value ->; also a constant's first value
    Code& constructSuper(int argc);               // this args... ->

    Code& label(const std::string& name);
    Code& jump(const std::string& label);
    Code& ifTrue(const std::string& label);  // pops the condition
    Code& ifFalse(const std::string& label);
    Code& ifEqual(const std::string& label);     // pops two values; branches when a == b
    Code& ifNotEqual(const std::string& label);  // pops two values; branches when a != b

    // The encoded code; throws std::logic_error for a label used but never placed (and label()
    // for one placed twice).
    std::vector<uint8_t> bytes() const;
    int locals() const { return highestLocal_ + 1; }
    int scopes() const { return scopes_; }
    // No instruction adds more than one value to the stack: their number bounds its depth.
    int maxStack() const { return static_cast<int>(ops_.size()) + 1; }

private:
    struct Op {
        std::vector<uint8_t> code;  // the whole instruction; a branch's offset is patched in
        std::string target;
    };
    Code& op(std::vector<uint8_t> code);
    Code& branch(uint8_t opcode, const std::string& label);
    Code& named(uint8_t opcode, const std::string& name);
    Code& namedCall(uint8_t opcode, const std::string& name, int argc);

    File& file_;
    std::vector<Op> ops_;
    std::map<std::string, size_t> labels_;  // label -> index of the next op
    int highestLocal_ = 0;                  // register 0 is always `this`
    int scopes_ = 0;
};

class File {
public:
    // Constant pool entries (indices; 0 is never used by an entry), each added once.
    uint32_t string(const std::string& text);
    // The name as a multiname, after the rule at the top of this file.
    uint32_t name(const std::string& dotted);

    // A method of `params` untyped parameters and the body; returns its index.
    uint32_t method(int params, const Code& body);
    // A public class `name` ("package.Name") extending `base`, made by its constructor method
    // `init` (which calls the base's) and the class initialiser `classInit`; returns its index.
    // A script that defines it names it among its classes and makes it with newClass.
    uint32_t addClass(const std::string& name, const std::string& base, uint32_t init, uint32_t classInit);
    // A script run by its initialiser when the tag plays, with public untyped variables, and the
    // classes it defines (their names, as given to addClass).
    void script(uint32_t initMethod, const std::vector<std::string>& variables = {},
                const std::vector<std::string>& classes = {});

    std::vector<uint8_t> bytes() const;

private:
    uint32_t namespaceOf(uint8_t kind, const std::string& name);
    uint32_t publicSet();
    // The name as a QName (a trait's or a class's own name must be one).
    uint32_t qname(const std::string& dotted);

    std::vector<std::string> strings_;
    std::vector<std::pair<uint8_t, uint32_t>> namespaces_;  // kind, string
    std::vector<std::vector<uint32_t>> namespaceSets_;
    std::vector<std::vector<uint8_t>> multinames_;  // encoded
    std::map<std::string, uint32_t> nameIndex_;
    std::vector<std::vector<uint8_t>> methods_;    // encoded method_info
    std::vector<std::vector<uint8_t>> bodies_;     // encoded method_body_info
    std::vector<std::vector<uint8_t>> scripts_;    // encoded script_info
    std::vector<std::vector<uint8_t>> instances_;  // encoded instance_info, one a class
    std::vector<std::vector<uint8_t>> classes_;    // encoded class_info
    std::vector<std::string> classNames_;
};

}  // namespace swf::abc
