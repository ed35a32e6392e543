/*
 * Assembles ActionScript 3 byte code in memory and serialises it as one ABC block. A Code collects
 * encoded instructions and asks its File for the index of a name or string as it goes, so writing
 * a body also fills the constant pools. File::method resolves the labels of a finished body and
 * returns the index by which closures, classes and scripts refer to it. Inner functions are
 * therefore added first, then the methods that create them, then classes, the script that defines
 * them, and File::bytes last. Pools and tables grow at the end, so an index once handed out stays
 * valid.
 */
#include "support/swf/AbcWriter.h"

#include <algorithm>
#include <stdexcept>

namespace swf::abc {

namespace {

// Opcodes.
enum : uint8_t {
    JUMP = 0x10,
    IF_TRUE = 0x11,
    IF_FALSE = 0x12,
    IF_EQ = 0x13,
    IF_NE = 0x14,
    PUSH_NULL = 0x20,
    PUSH_TRUE = 0x26,
    PUSH_FALSE = 0x27,
    PUSH_BYTE = 0x24,
    POP = 0x29,
    DUP = 0x2A,
    PUSH_STRING = 0x2C,
    PUSH_SCOPE = 0x30,
    NEW_FUNCTION = 0x40,
    CALL_PROPERTY = 0x46,
    RETURN_VOID = 0x47,
    RETURN_VALUE = 0x48,
    CONSTRUCT_PROP = 0x4A,
    CALL_PROP_VOID = 0x4F,
    FIND_PROP_STRICT = 0x5D,
    FIND_PROPERTY = 0x5E,
    GET_LEX = 0x60,
    SET_PROPERTY = 0x61,
    GET_LOCAL = 0x62,
    SET_LOCAL = 0x63,
    GET_PROPERTY = 0x66,
    NEW_CLASS = 0x58,
    CONSTRUCT_SUPER = 0x49,
    INIT_PROPERTY = 0x68,
    CONVERT_I = 0x73,
    NOT = 0x96,
    ADD = 0xA0,
    EQUALS = 0xAB,
};

// Namespace and multiname kinds.
enum : uint8_t {
    NS_NAMESPACE = 0x08,
    NS_PACKAGE = 0x16,
    MN_QNAME = 0x07,
    MN_MULTINAME = 0x09,
};

// Where methods of the builtin classes live besides their prototypes.
const char* const AS3_NAMESPACE = "http://adobe.com/AS3/2006/builtin";

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A pool written as its count plus one (entry 0 is implied), then its entries.
void pool(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& entries) {
    // Three entries give a count of 4 and sit at indices 1 to 3, which is why File's pool methods
    // return position plus one. An empty pool is written as 0, not 1.
    u30(out, entries.empty() ? 0 : static_cast<uint32_t>(entries.size() + 1));
    for (const auto& e : entries) append(out, e);
}

}  // namespace

void u30(std::vector<uint8_t>& out, uint32_t value) {
    // The test comes after the body so that 0 still gives one byte. 300 goes out as AC 02: the low
    // seven bits are 2C, marked with 80 because 2 remains.
    do {
        uint8_t b = value & 0x7F;
        value >>= 7;
        if (value) b |= 0x80;
        out.push_back(b);
    } while (value);
}

// ---------------------------------------------------------------- Code

Code& Code::op(std::vector<uint8_t> code) {
    ops_.push_back(Op{std::move(code), {}});
    return *this;
}

Code& Code::branch(uint8_t opcode, const std::string& label) {
    // Three zero bytes hold the place of the offset, which is unknown until the label is placed.
    // The instruction is four bytes long whatever the distance, so bytes() can work out positions
    // before it fills offsets in. A non-empty target is what marks an Op as a branch.
    ops_.push_back(Op{{opcode, 0, 0, 0}, label});
    return *this;
}

Code& Code::named(uint8_t opcode, const std::string& name) {
    std::vector<uint8_t> code{opcode};
    u30(code, file_.name(name));
    return op(std::move(code));
}

Code& Code::namedCall(uint8_t opcode, const std::string& name, int argc) {
    std::vector<uint8_t> code{opcode};
    u30(code, file_.name(name));
    // The count is written as given; it has to match the number of arguments the caller has
    // pushed.
    u30(code, static_cast<uint32_t>(argc));
    return op(std::move(code));
}

Code& Code::getLocal(int reg) {
    // The highest register seen decides locals(), and through it the register count declared for
    // the method: using register 5 alone makes it 6. setLocal() has to keep the same record.
    if (reg > highestLocal_) highestLocal_ = reg;
    // getlocal_0 .. getlocal_3 have opcodes of their own.
    if (reg < 4) return op({static_cast<uint8_t>(0xD0 + reg)});
    std::vector<uint8_t> code{GET_LOCAL};
    u30(code, static_cast<uint32_t>(reg));
    return op(std::move(code));
}

Code& Code::setLocal(int reg) {
    if (reg > highestLocal_) highestLocal_ = reg;
    if (reg < 4) return op({static_cast<uint8_t>(0xD4 + reg)});
    std::vector<uint8_t> code{SET_LOCAL};
    u30(code, static_cast<uint32_t>(reg));
    return op(std::move(code));
}

Code& Code::pushScope() {
    // Pushes are counted without regard to where they stand, so scopes() is the number of
    // pushScope() calls, which File::method declares as the scope depth.
    ++scopes_;
    return op({PUSH_SCOPE});
}

Code& Code::pushString(const std::string& text) {
    std::vector<uint8_t> code{PUSH_STRING};
    u30(code, file_.string(text));
    return op(std::move(code));
}

Code& Code::pushByte(int8_t value) {
    return op({PUSH_BYTE, static_cast<uint8_t>(value)});
}
Code& Code::pushTrue() {
    return op({PUSH_TRUE});
}
Code& Code::pushFalse() {
    return op({PUSH_FALSE});
}
Code& Code::pushNull() {
    return op({PUSH_NULL});
}
Code& Code::pop() {
    return op({POP});
}
Code& Code::dup() {
    return op({DUP});
}
Code& Code::add() {
    return op({ADD});
}
Code& Code::equals() {
    return op({EQUALS});
}
Code& Code::not_() {
    return op({NOT});
}
Code& Code::convertInt() {
    return op({CONVERT_I});
}
Code& Code::returnVoid() {
    return op({RETURN_VOID});
}
Code& Code::returnValue() {
    return op({RETURN_VALUE});
}

Code& Code::findProperty(const std::string& name) {
    return named(FIND_PROPERTY, name);
}
Code& Code::findPropStrict(const std::string& name) {
    return named(FIND_PROP_STRICT, name);
}
Code& Code::getLex(const std::string& name) {
    return named(GET_LEX, name);
}
Code& Code::getProperty(const std::string& name) {
    return named(GET_PROPERTY, name);
}
Code& Code::setProperty(const std::string& name) {
    return named(SET_PROPERTY, name);
}
Code& Code::callProperty(const std::string& name, int argc) {
    return namedCall(CALL_PROPERTY, name, argc);
}
Code& Code::callPropVoid(const std::string& name, int argc) {
    return namedCall(CALL_PROP_VOID, name, argc);
}
Code& Code::constructProp(const std::string& name, int argc) {
    return namedCall(CONSTRUCT_PROP, name, argc);
}

Code& Code::newFunction(uint32_t method) {
    std::vector<uint8_t> code{NEW_FUNCTION};
    // This is an index returned by File::method, so the inner function must be added before the
    // body that creates it is written.
    u30(code, method);
    return op(std::move(code));
}

Code& Code::newClass(uint32_t classIndex) {
    std::vector<uint8_t> code{NEW_CLASS};
    u30(code, classIndex);
    return op(std::move(code));
}

Code& Code::initProperty(const std::string& name) {
    return named(INIT_PROPERTY, name);
}

Code& Code::constructSuper(int argc) {
    std::vector<uint8_t> code{CONSTRUCT_SUPER};
    u30(code, static_cast<uint32_t>(argc));
    return op(std::move(code));
}

Code& Code::label(const std::string& name) {
    // A label after the last instruction maps to ops_.size(), for which bytes() has an extra entry
    // in its start table. emplace keeps an existing entry, so a second placement shows up here.
    if (!labels_.emplace(name, ops_.size()).second) throw std::logic_error("label placed twice: " + name);
    return *this;
}
Code& Code::jump(const std::string& label) {
    return branch(JUMP, label);
}
Code& Code::ifTrue(const std::string& label) {
    return branch(IF_TRUE, label);
}
Code& Code::ifFalse(const std::string& label) {
    return branch(IF_FALSE, label);
}
Code& Code::ifEqual(const std::string& label) {
    return branch(IF_EQ, label);
}
Code& Code::ifNotEqual(const std::string& label) {
    return branch(IF_NE, label);
}

std::vector<uint8_t> Code::bytes() const {
    // The first pass adds up lengths to find where the instructions start; the second copies them
    // and fills in the offsets. The stored ops stay unchanged, so code can be appended and bytes()
    // called again.
    std::vector<size_t> start(ops_.size() + 1, 0);
    for (size_t i = 0; i < ops_.size(); ++i) start[i + 1] = start[i] + ops_[i].code.size();
    std::vector<uint8_t> out;
    for (size_t i = 0; i < ops_.size(); ++i) {
        std::vector<uint8_t> code = ops_[i].code;
        if (!ops_[i].target.empty()) {
            auto at = labels_.find(ops_[i].target);
            if (at == labels_.end()) throw std::logic_error("label never placed: " + ops_[i].target);
            // A branch counts from the end of its own instruction, as a signed 24-bit offset.
            const int32_t offset =
                static_cast<int32_t>(start[at->second]) - static_cast<int32_t>(start[i + 1]);
            // A jump at position 0 over a one-byte pop ends at 4 and its label starts at 5, so the
            // offset is 1 and the bytes are 10 01 00 00. A jump that ends at 5 and goes back to 0
            // has offset -5, stored as FB FF FF.
            for (int b = 0; b < 3; ++b) code[1 + b] = static_cast<uint8_t>((offset >> (8 * b)) & 0xFF);
        }
        append(out, code);
    }
    return out;
}

// ---------------------------------------------------------------- File

uint32_t File::string(const std::string& text) {
    for (size_t i = 0; i < strings_.size(); ++i)
        if (strings_[i] == text) return static_cast<uint32_t>(i + 1);
    strings_.push_back(text);
    return static_cast<uint32_t>(strings_.size());
}

uint32_t File::namespaceOf(uint8_t kind, const std::string& name) {
    const std::pair<uint8_t, uint32_t> ns{kind, string(name)};
    for (size_t i = 0; i < namespaces_.size(); ++i)
        if (namespaces_[i] == ns) return static_cast<uint32_t>(i + 1);
    namespaces_.push_back(ns);
    return static_cast<uint32_t>(namespaces_.size());
}

uint32_t File::publicSet() {
    // Both namespaces are looked up before they are added, so a later call gets the same two
    // indices, matches the stored set and adds nothing. Names without a dot thus share one set.
    const std::vector<uint32_t> set{namespaceOf(NS_PACKAGE, ""), namespaceOf(NS_NAMESPACE, AS3_NAMESPACE)};
    for (size_t i = 0; i < namespaceSets_.size(); ++i)
        if (namespaceSets_[i] == set) return static_cast<uint32_t>(i + 1);
    namespaceSets_.push_back(set);
    return static_cast<uint32_t>(namespaceSets_.size());
}

uint32_t File::name(const std::string& dotted) {
    if (auto known = nameIndex_.find(dotted); known != nameIndex_.end()) return known->second;
    std::vector<uint8_t> encoded;
    // The last dot separates package from name. The operand order depends on the kind: a multiname
    // stores its string and then the set, a QName its namespace and then the string.
    const size_t dot = dotted.rfind('.');
    if (dot == std::string::npos) {
        const uint32_t set = publicSet();
        encoded.push_back(MN_MULTINAME);
        u30(encoded, string(dotted));
        u30(encoded, set);
    } else {
        const uint32_t ns = namespaceOf(NS_PACKAGE, dotted.substr(0, dot));
        encoded.push_back(MN_QNAME);
        u30(encoded, ns);
        u30(encoded, string(dotted.substr(dot + 1)));
    }
    multinames_.push_back(encoded);
    return nameIndex_[dotted] = static_cast<uint32_t>(multinames_.size());
}

uint32_t File::method(int params, const Code& body) {
    const uint32_t index = static_cast<uint32_t>(methods_.size());
    std::vector<uint8_t> info;
    u30(info, static_cast<uint32_t>(params));
    u30(info, 0);                                   // returns anything
    for (int i = 0; i < params; ++i) u30(info, 0);  // untyped
    u30(info, 0);                                   // no name
    info.push_back(0);  // no flags: no optional parameters, names or rest arguments
    methods_.push_back(info);

    // Labels are resolved at this point, so the body must be complete; instructions appended to it
    // later do not reach the File.
    const std::vector<uint8_t> code = body.bytes();
    std::vector<uint8_t> b;
    u30(b, index);
    // Ten instructions declare a stack of 11, whatever they do. The register count that follows is
    // the larger of two needs: two parameters and a body that touches register 1 give max(2, 3) =
    // 3.
    u30(b, static_cast<uint32_t>(body.maxStack()));
    // `this` and the parameters come first in the registers.
    u30(b, static_cast<uint32_t>(std::max(body.locals(), params + 1)));
    u30(b, 0);                                     // the scope stack starts empty...
    u30(b, static_cast<uint32_t>(body.scopes()));  // ...and holds what the body pushes
    u30(b, static_cast<uint32_t>(code.size()));
    append(b, code);
    u30(b, 0);  // no exceptions
    u30(b, 0);  // no traits (no activation object)
    bodies_.push_back(b);
    return index;
}

// Keeps its result out of nameIndex_: otherwise name() could return this entry for an undotted
// name and search one namespace instead of the set. Repeated calls add further entries.
uint32_t File::qname(const std::string& dotted) {
    const size_t dot = dotted.rfind('.');
    std::vector<uint8_t> encoded{MN_QNAME};
    u30(encoded, namespaceOf(NS_PACKAGE, dot == std::string::npos ? "" : dotted.substr(0, dot)));
    u30(encoded, string(dot == std::string::npos ? dotted : dotted.substr(dot + 1)));
    multinames_.push_back(encoded);
    return static_cast<uint32_t>(multinames_.size());
}

uint32_t File::addClass(const std::string& name, const std::string& base, uint32_t init, uint32_t classInit) {
    // instances_, classes_ and classNames_ grow together, so one index fits all three. newClass()
    // takes it as operand and script() finds it again by name.
    std::vector<uint8_t> instance;
    u30(instance, qname(name));
    u30(instance, qname(base));
    instance.push_back(0);  // dynamic, not final, not an interface; no protected namespace
    u30(instance, 0);       // no interfaces
    u30(instance, init);
    u30(instance, 0);  // no traits of its own
    instances_.push_back(instance);
    std::vector<uint8_t> cls;
    u30(cls, classInit);
    u30(cls, 0);  // no static traits
    classes_.push_back(cls);
    classNames_.push_back(name);
    return static_cast<uint32_t>(classes_.size() - 1);
}

void File::script(uint32_t initMethod, const std::vector<std::string>& variables,
                  const std::vector<std::string>& classes) {
    std::vector<uint8_t> s;
    u30(s, initMethod);
    u30(s, static_cast<uint32_t>(variables.size() + classes.size()));
    // Numbering runs on from variables to classes: one of each gets slots 1 and 2.
    uint32_t slot = 1;
    for (const std::string& v : variables) {
        u30(s, qname(v));
        s.push_back(0);  // a slot, no attributes
        u30(s, slot++);
        u30(s, 0);  // untyped
        u30(s, 0);  // no initial value: undefined
    }
    for (const std::string& c : classes) {
        // The name must be spelled as in addClass(). An unknown one throws before the script is
        // stored.
        const auto at = std::find(classNames_.begin(), classNames_.end(), c);
        if (at == classNames_.end()) throw std::logic_error("no such class: " + c);
        u30(s, qname(c));
        s.push_back(4);  // a class
        u30(s, slot++);
        u30(s, static_cast<uint32_t>(at - classNames_.begin()));
    }
    scripts_.push_back(s);
}

std::vector<uint8_t> File::bytes() const {
    std::vector<uint8_t> out{16, 0, 46, 0};  // minor 16, major 46
    u30(out, 0);                             // no ints,
    u30(out, 0);                             // uints
    u30(out, 0);                             // or doubles
    std::vector<std::vector<uint8_t>> strings, namespaces, sets;
    for (const std::string& s : strings_) {
        std::vector<uint8_t> e;
        u30(e, static_cast<uint32_t>(s.size()));
        e.insert(e.end(), s.begin(), s.end());
        strings.push_back(e);
    }
    for (const auto& [kind, name] : namespaces_) {
        std::vector<uint8_t> e{kind};
        u30(e, name);
        namespaces.push_back(e);
    }
    for (const auto& set : namespaceSets_) {
        std::vector<uint8_t> e;
        u30(e, static_cast<uint32_t>(set.size()));
        for (uint32_t ns : set) u30(e, ns);
        sets.push_back(e);
    }
    // The order is the format's, and later pools refer to earlier ones: namespaces to strings,
    // sets to namespaces, multinames to strings, namespaces and sets.
    pool(out, strings);
    pool(out, namespaces);
    pool(out, sets);
    pool(out, multinames_);

    u30(out, static_cast<uint32_t>(methods_.size()));
    for (const auto& m : methods_) append(out, m);
    u30(out, 0);  // no metadata
    // One count covers both tables, instances first and then classes, so the two must have the
    // same length.
    u30(out, static_cast<uint32_t>(classes_.size()));
    for (const auto& i : instances_) append(out, i);
    for (const auto& c : classes_) append(out, c);
    u30(out, static_cast<uint32_t>(scripts_.size()));
    for (const auto& s : scripts_) append(out, s);
    u30(out, static_cast<uint32_t>(bodies_.size()));
    for (const auto& b : bodies_) append(out, b);
    return out;
}

}  // namespace swf::abc
