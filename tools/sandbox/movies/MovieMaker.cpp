// Makes the sandbox site's SWF movies from their descriptions ("<name>.movie" in this folder).
// Usage: sandbox_movie_maker <output folder> <description>...
// Each description becomes "<output folder>/<movie name>.swf".
//
// A description is a list of lines; "#" starts a comment line. Coordinates are pixels.
//   movie NAME WIDTH HEIGHT RRGGBB      the movie's name (its ready report says "NAME ready
//                                       complete"), size and background; first line
//   box X Y W H RRGGBB                  a filled rectangle, at most 3276 pixels each way
//   box:NAME X Y W H RRGGBB             the same, named, so that show/hide reach it
//   label X Y W H SIZE RRGGBB TEXT      fixed text
//   field VAR X Y W H SIZE RRGGBB [TEXT] a text that shows the variable VAR (several lines when
//                                       taller than two lines)
//   input VAR X Y W H [password] [TEXT] a field the player types into, white with a border; VAR
//                                       holds what is typed; show/hide reach it as "VAR_input"
//   button X Y W H LABEL | ACTIONS      a button; ACTIONS run when it is released
//   button:NAME X Y W H LABEL | ACTIONS the same, named, so that show/hide reach it
//   hidden NAME                         the named button (or "VAR_field" of a field) starts hidden
//   on COMMAND ACTIONS                  when the client sends "<head> COMMAND <args>" (any
//                                       head: "game state", "system state", "system error"...)
//   start ACTIONS                       once the link is up
//   macro NAME TEXT                     "$NAME" in the lines after it stands for TEXT (a chain of
//                                       modifiers that several templates share, say)
//   keepsize                            the movie keeps its own size in a player larger than it
//                                       and shrinks whole in a smaller one, rather than stretch to
//                                       the player's shape: it stands at the left, centred from top
//                                       to bottom, and what it draws past its edges fills the room
//                                       left over
//   include FILE                        the macros of FILE ("<name>.macros" beside the description,
//                                       which holds only macro and comment lines)
//   fit VAR                             the field of one line that shows VAR shortens a text wider
//                                       than itself to what fits and "…"; VAR_whole holds the text
//                                       as it was set
//   wheel NAME                          the mouse wheel scrolls the named field (a field's name is
//                                       "VAR_field") while the pointer is over it
// ACTIONS are separated by " ; ":
//   send TEMPLATE                       sends the text to the client
//   set VAR TEMPLATE                    VAR = the text (VAR may itself be a template)
//   add VAR TEMPLATE                    VAR = VAR plus the amount, as money ("15.00"); an empty VAR
//                                       counts as nothing, an amount that is no number changes
//                                       nothing
//   subtract VAR A B                    VAR = the number A less the number B (A and B are templates
//                                       without blanks): the die of a move from point A to B
//   toggle VAR                          VAR flips between "0" and "1"; VAR_mark shows "[x]"/"[ ]"
//   slot LIST KEY NAME / unslot LIST KEY / mark LIST KEY / page LIST N
//                                       a list of entries kept by key in the order they came: add
//                                       or rename, remove, mark the current one (and show it), show
//                                       the next (N 1) or the last (N -1) entries that fit; the
//                                       fields LIST_1..LIST_V show V of them, LIST_key_1..LIST_key_V
//                                       hold their keys, LIST_before and LIST_after are "1" while
//                                       entries lie before or after those shown
//   replay VAR                          VAR = the hand in the arguments (the viewer's XML of one
//                                       game) as lines of play: when it was played (in words),
//                                       players, rounds, actions, cards,
//                                       winners
//   menu VAR ENTRY                      VAR = the entries of the XML menu in the arguments, one
//                                       a line, indented by level, the hands of a table last
//                                       first and named "Hand N" (N counts from the table's
//                                       first); ENTRY = the callback of the newest entry of the
//                                       deepest level, ENTRY_label its label; ENTRY_1..ENTRY_12
//                                       and ENTRY_label_1..ENTRY_label_12 the entries of that
//                                       level, newest first (empty past the last)
//   scroll NAME N                       scrolls the named field N lines down (up when negative)
//   show NAME / hide NAME               shows or hides the named button or field (NAME may be a
//                                       template)
//   showif NAME VAR                     shows it while VAR is not empty, hides it otherwise
//   ack TEMPLATE                        answers the command with this text instead of the usual
//                                       "game state received complete"
//   noack                               does not answer the command
//   checker COLOUR FROM TO BAR          moves one checker of COLOUR ("W", "B") from the point
//                                       named FROM to the one named TO (variables that hold "W3",
//                                       "B1" or nothing); a lone checker of the other colour on TO
//                                       goes to the point named BAR. "checkerHit" is then "1",
//                                       else "0". A point the other colour holds with two or more
//                                       takes no checker
//   pop LIST VAR                        VAR = LIST's first ";"-separated piece; LIST keeps the rest
// A TEMPLATE is text with these replaced: {*} the command's arguments, {N} its N-th
// comma-separated field, {wN} its N-th blank-separated word, {bN} its N-th "|"-separated field,
// {VAR} the value of a variable; a "%" before the "}" drops the "%" that wrap free text (a field
// {N%} that opens with "%" is the free text up to its closing "%", commas and all). Then, in
// order: "~A~B~" puts B for every A, "@S@N@" takes the N-th piece of the value split at S,
// "=A=B=" puts B for a value that is A as a whole (a loss of "0.00", a flag), "!A!B!" puts B for
// a value that is not A; "?TEXT" last shows TEXT before the value, and nothing at all when the
// value is empty.
//   only VAR                            the actions after it run only while VAR is "1"
//   pick VAR BEFORE AFTER               VAR = the arguments' text between BEFORE and AFTER
//
// Every movie reports ready through fscommand, takes variables from its host through the external
// interface callback "SetVariable" (name, value), waits for the link-up variable
// "m_sInternalState" ("<panel id> <port>"), opens its XMLSocket to 127.0.0.1 on that port, sends
// the panel id and then answers each text the client sends as the rules say. The variable
// "lastText" holds the last text the client sent, "linkState" the state of the link.
//
// What the movie shows can be read from outside: after each text of the client and each click,
// every field (and input but a password) whose text changed is traced as "<movie> shows <VAR>:
// «<text>»", and every named button that came or went as "<movie> shows <NAME> button: «<label>»"
// («» once hidden); the same once the link is up. The engine writes the trace to the page's console, which
// the client prints when GC_MOVIE_ENGINE_TRACE is set.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/swf/SwfWriter.h"

namespace {

const char* const ACK_TEXT = "game state received complete";

// The movies are still pictures with buttons: what moves them is the client's texts and the
// person's clicks, which the player handles between frames. A frame only polls for the link-up
// variable, so a few frames a second keep the link-up prompt and cost the player (which draws
// each frame) a fraction of the usual 24.
constexpr int FRAMES_PER_SECOND = 4;

struct Line {
    std::string file;
    int number = 0;
};

[[noreturn]] void fail(const Line& at, const std::string& why) {
    throw std::runtime_error(at.file + ":" + std::to_string(at.number) + ": " + why);
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") + 1 - a);
}

// Splits off the first n blank-separated words; the rest of the line is the last element.
std::vector<std::string> words(const std::string& text, size_t n) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (out.size() < n && in >> w) out.push_back(w);
    std::string rest;
    std::getline(in, rest);
    out.push_back(trim(rest));
    return out;
}

std::vector<std::string> splitActions(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(" ; ", start);
        out.push_back(trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) break;
        start = at + 3;
    }
    return out;
}

int number(const Line& at, const std::string& w) {
    try {
        size_t used = 0;
        const int v = std::stoi(w, &used);
        if (used == w.size()) return v;
    } catch (const std::exception&) {
    }
    fail(at, "not a number: " + w);
}

swf::Rgb colour(const Line& at, const std::string& hex) {
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        fail(at, "not a colour RRGGBB: " + hex);
    const unsigned v = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// Assembles actions and templates; labels are numbered apart.
class Code {
public:
    // The entries of a menu level to pick from (menu ENTRY: ENTRY_1 .. ENTRY_12).
    static constexpr int MENU_ENTRIES = 12;
    swf::Actions& out() { return a_; }
    std::string fresh() { return "l" + std::to_string(next_++); }

    // Pushes the value of a template: literal pieces and values joined with StringAdd.
    void pushTemplate(const std::string& text, const Line& at) {
        std::vector<std::pair<bool, std::string>> pieces;
        std::string literal;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '{') {
                const size_t close = text.find('}', i);
                if (close == std::string::npos) fail(at, "unclosed { in " + text);
                if (!literal.empty()) pieces.emplace_back(false, literal);
                literal.clear();
                pieces.emplace_back(true, text.substr(i + 1, close - i - 1));
                i = close;
            } else {
                literal.push_back(text[i]);
            }
        }
        if (!literal.empty() || pieces.empty()) pieces.emplace_back(false, literal);
        bool first = true;
        for (const auto& [ref, piece] : pieces) {
            if (!ref) {
                a_.push(piece);
            } else {
                // REF[%][~FROM~TO~ | @SEP@N@ ...][?PREFIX]
                std::string ref = piece;
                std::optional<std::string> prefix;
                if (const size_t q = ref.find('?'); q != std::string::npos) {
                    prefix = ref.substr(q + 1);
                    ref.erase(q);
                }
                struct Modifier {
                    char kind;  // '~' replace, '@' pick a piece, '=' / '!' replace the whole value when it is
                                // / is not A
                    std::string a, b;
                };
                std::vector<Modifier> modifiers;
                if (const size_t first = ref.find_first_of("~@=!"); first != std::string::npos) {
                    size_t p = first;
                    while (p < ref.size()) {
                        const char d = ref[p];
                        if (d != '~' && d != '@' && d != '=' && d != '!')
                            fail(at, "a modifier starts with ~, @, = or ! in " + piece);
                        const size_t m1 = ref.find(d, p + 1);
                        const size_t m2 = m1 == std::string::npos ? m1 : ref.find(d, m1 + 1);
                        if (m2 == std::string::npos)
                            fail(at, "a modifier needs three " + std::string(1, d) + " in " + piece);
                        modifiers.push_back(
                            {d, ref.substr(p + 1, m1 - p - 1), ref.substr(m1 + 1, m2 - m1 - 1)});
                        if (d == '@') number(at, modifiers.back().b);
                        p = m2 + 1;
                    }
                    ref.erase(first);
                }
                const bool unquote = !ref.empty() && ref.back() == '%';
                if (unquote) ref.pop_back();
                auto indexed = [&ref](char kind) {
                    return ref.size() > 1 && ref[0] == kind &&
                           ref.find_first_not_of("0123456789", 1) == std::string::npos;
                };
                if (ref == "*") {
                    a_.var("cmdArgs");
                } else if (!ref.empty() && ref.find_first_not_of("0123456789") == std::string::npos) {
                    const int n = number(at, ref) - 1;
                    if (unquote) {
                        // Free text may hold the commas that part the fields: a field that opens
                        // with "%" runs to the "%" that closes it. rest = cmdFields.slice(n).join(",")
                        const std::string plain = fresh(), done = fresh();
                        a_.push(n).push(1).var("cmdFields").push("slice").callMethod().storeRegister(1);
                        a_.push(",").push(1).pushRegister(1).push("join").callMethod().storeRegister(1);
                        // rest.charAt(0) == "%" ? rest.split("%")[1] : cmdFields[n]
                        a_.push(0).push(1).pushRegister(1).push("charAt").callMethod();
                        a_.push("%").equals().not_().ifTrue(plain);
                        a_.push("%").push(1).pushRegister(1).push("split").callMethod().push(1).getMember();
                        a_.jump(done);
                        a_.label(plain).var("cmdFields").push(n).getMember();
                        a_.label(done);
                    } else {
                        a_.var("cmdFields").push(n).getMember();
                    }
                } else if (indexed('w')) {
                    a_.var("cmdWords").push(number(at, ref.substr(1)) - 1).getMember();
                } else if (indexed('b')) {
                    a_.var("cmdBars").push(number(at, ref.substr(1)) - 1).getMember();
                } else {
                    a_.var(ref);
                }
                // A missing field or variable reads as empty, not "undefined".
                const std::string keep = fresh();
                a_.dup().pushUndefined().strictEquals().not_().ifTrue(keep);
                a_.pop().push("");
                a_.label(keep);
                if (unquote) {
                    // Free text travels between two "%": String(v).split("%").join("")
                    a_.op(swf::Op::ToString).storeRegister(1);
                    a_.push("%").push(1).pushRegister(1).push("split").callMethod().storeRegister(1);
                    a_.push("").push(1).pushRegister(1).push("join").callMethod();
                }
                for (const Modifier& m : modifiers) {
                    a_.op(swf::Op::ToString).storeRegister(1);
                    if (m.kind == '=' || m.kind == '!') {
                        // String(v) == A ? B : String(v), or the other way round
                        const std::string keep = fresh(), done = fresh();
                        a_.pushRegister(1).push(m.a).equals();
                        if (m.kind == '=') a_.not_();
                        a_.ifTrue(keep);
                        a_.push(m.b).jump(done);
                        a_.label(keep).pushRegister(1);
                        a_.label(done);
                    } else if (m.kind == '~') {
                        // String(v).split(A).join(B)
                        a_.push(m.b).push(1);
                        a_.push(m.a).push(1).pushRegister(1).push("split").callMethod();
                        a_.push("join").callMethod();
                    } else {
                        // String(v).split(SEP)[N - 1], empty when there is no such piece
                        a_.push(m.a).push(1).pushRegister(1).push("split").callMethod();
                        a_.push(number(at, m.b) - 1).getMember();
                        const std::string present = fresh();
                        a_.dup().pushUndefined().strictEquals().not_().ifTrue(present);
                        a_.pop().push("");
                        a_.label(present);
                    }
                }
                if (prefix) {
                    // PREFIX and the value, or nothing when the value is empty.
                    const std::string empty = fresh(), done = fresh();
                    a_.op(swf::Op::ToString).storeRegister(1);
                    a_.pushRegister(1).push("").equals().ifTrue(empty);
                    a_.push(*prefix).pushRegister(1).stringAdd().jump(done);
                    a_.label(empty).push("");
                    a_.label(done);
                }
            }
            if (!first) a_.stringAdd();
            first = false;
        }
    }

    // sock.send(<value on the stack>)
    void sendTop() { a_.push(1).var("sock").push("send").callMethod().pop(); }

    void actions(const std::string& text, const Line& at, bool inCommand) {
        std::optional<std::string> skip;
        for (const std::string& action : splitActions(text)) {
            const std::vector<std::string> w = words(action, 1);
            const std::string& verb = w[0];
            if (verb == "send") {
                pushTemplate(w[1], at);
                sendTop();
            } else if (verb == "set") {
                const std::vector<std::string> v = words(w[1], 1);
                if (v[0].empty()) fail(at, "set needs a variable");
                pushTemplate(v[0], at);
                pushTemplate(v[1], at);
                a_.setVariable();
            } else if (verb == "add") {
                const std::vector<std::string> v = words(w[1], 1);
                if (v[0].empty() || v[1].empty()) fail(at, "add needs a variable and an amount");
                addMoney(v[0], v[1], at);
            } else if (verb == "subtract") {
                const std::vector<std::string> v = words(w[1], 3);
                if (v[2].empty() || !v[3].empty()) fail(at, "subtract needs a variable and two numbers");
                pushTemplate(v[0], at);
                pushTemplate(v[1], at);
                a_.op(swf::Op::ToNumber);
                pushTemplate(v[2], at);
                a_.op(swf::Op::ToNumber).op(swf::Op::Subtract).op(swf::Op::ToString).setVariable();
            } else if (verb == "toggle") {
                if (w[1].empty()) fail(at, "toggle needs a variable");
                const std::string on = fresh(), done = fresh();
                a_.var(w[1]).push("1").equals().ifTrue(on);
                a_.setVar(w[1], "1").setVar(w[1] + "_mark", "[x]").jump(done);
                a_.label(on).setVar(w[1], "0").setVar(w[1] + "_mark", "[ ]");
                a_.label(done);
            } else if (verb == "pick") {
                // VAR = the arguments' text between the first BEFORE and the AFTER that follows it.
                const std::vector<std::string> v = words(w[1], 3);
                if (v[2].empty() || !v[3].empty()) fail(at, "pick needs a variable and two markers");
                a_.push(v[0]);
                a_.push(v[1]).push(1).var("cmdArgs").push("split").callMethod().push(1).getMember();
                a_.op(swf::Op::ToString).storeRegister(1);
                a_.push(v[2]).push(1).pushRegister(1).push("split").callMethod().push(0).getMember();
                a_.setVariable();
            } else if (verb == "slot" || verb == "unslot" || verb == "mark" || verb == "page") {
                slotAction(verb, w[1], at);
            } else if (verb == "replay") {
                if (w[1].empty()) fail(at, "replay needs a variable");
                xmlWalk(w[1], "", false);
            } else if (verb == "menu") {
                const std::vector<std::string> v = words(w[1], 2);
                if (v[1].empty() || !v[2].empty()) fail(at, "menu needs a variable and an entry variable");
                xmlWalk(v[0], v[1], true);
            } else if (verb == "checker") {
                const std::vector<std::string> v = words(w[1], 4);
                if (v[3].empty() || !v[4].empty()) fail(at, "checker needs a colour and three points");
                checker(v, at);
            } else if (verb == "pop") {
                const std::vector<std::string> v = words(w[1], 2);
                if (v[1].empty() || !v[2].empty()) fail(at, "pop needs a list and a variable");
                popPiece(v[0], v[1]);
            } else if (verb == "scroll") {
                const std::vector<std::string> v = words(w[1], 2);
                if (v[1].empty() || !v[2].empty()) fail(at, "scroll needs a field and a number of lines");
                // _root[NAME].scroll = _root[NAME].scroll + N; the field keeps it within its text.
                a_.var("_root").push(v[0]).getMember().push("scroll");
                a_.var("_root").push(v[0]).getMember().push("scroll").getMember();
                a_.push(number(at, v[1])).add().setMember();
            } else if (verb == "show" || verb == "hide") {
                if (w[1].empty()) fail(at, verb + " needs a name");
                // The name may be a template ("note_{me_1}"): a name that names nothing changes nothing.
                a_.var("_root");
                pushTemplate(w[1], at);
                a_.getMember().push("_visible").pushBool(verb == "show").setMember();
            } else if (verb == "showif") {
                const std::vector<std::string> v = words(w[1], 2);
                if (v[1].empty() || !v[2].empty()) fail(at, "showif needs a name and a variable");
                a_.var("_root").push(v[0]).getMember().push("_visible");
                a_.var(v[1]).push("").equals().not_().setMember();
            } else if (verb == "ack" && inCommand) {
                a_.push("ackText");
                pushTemplate(w[1], at);
                a_.setVariable();
            } else if (verb == "noack" && inCommand) {
                a_.push("ackText").pushNull().setVariable();
            } else if (verb == "only" && !skip) {
                // The actions after it run only while the variable so named is "1".
                if (w[1].empty()) fail(at, "only needs a variable");
                skip = fresh();
                pushTemplate(w[1], at);
                a_.getVariable().push("1").equals().not_().ifTrue(*skip);
            } else {
                fail(at, "unknown action: " + action);
            }
        }
        if (skip) a_.label(*skip);
    }

    // A board point is a variable holding the colour letter and the count ("W3"), or nothing.
    // Reads the point whose name is in NAMEVAR into LETTERVAR and COUNTVAR.
    void readPoint(const std::string& nameVar, const std::string& letterVar, const std::string& countVar) {
        a_.var(nameVar).getVariable();
        const std::string keep = fresh();
        a_.dup().pushUndefined().strictEquals().not_().ifTrue(keep);
        a_.pop().push("");
        a_.label(keep);
        a_.op(swf::Op::ToString).storeRegister(1);
        a_.push(letterVar).push(1).push(0).push(2).pushRegister(1).push("substr").callMethod().setVariable();
        a_.push(countVar).push(1).push(1).pushRegister(1).push("substr").callMethod();
        a_.op(swf::Op::ToNumber).setVariable();
    }
    // The point whose name is in NAMEVAR = the letter in LETTERVAR and the count, nothing for none.
    void writePoint(const std::string& nameVar, const std::string& letterVar, const std::string& countVar) {
        const std::string none = fresh(), done = fresh();
        a_.var(nameVar);
        a_.push(0).var(countVar).less().not_().ifTrue(none);
        a_.var(letterVar).var(countVar).op(swf::Op::ToString).stringAdd().jump(done);
        a_.label(none).push("");
        a_.label(done).setVariable();
    }
    void checker(const std::vector<std::string>& v, const Line& at) {
        const char* names[] = {"ck_c", "ck_f", "ck_t", "ck_b"};
        for (int i = 0; i < 4; ++i) {
            a_.push(names[i]);
            pushTemplate(v[i], at);
            a_.op(swf::Op::ToString).setVariable();
        }
        a_.setVar("checkerHit", "0");
        // The checker leaves its point, when it is there.
        const std::string gone = fresh();
        readPoint("ck_f", "ck_fl", "ck_fn");
        a_.var("ck_fl").var("ck_c").equals().not_().ifTrue(gone);
        a_.push("ck_fn").var("ck_fn").op(swf::Op::Decrement).setVariable();
        writePoint("ck_f", "ck_c", "ck_fn");
        a_.label(gone);
        // And lands: on its own colour, on an empty point, or on a lone checker of the other
        // colour, which goes to the bar.
        const std::string own = fresh(), empty = fresh(), done = fresh(), onBar = fresh();
        readPoint("ck_t", "ck_tl", "ck_tn");
        a_.var("ck_tl").var("ck_c").equals().ifTrue(own);
        a_.var("ck_tl").push("").equals().ifTrue(empty);
        a_.var("ck_tn").push(1).equals().not_().ifTrue(done);
        readPoint("ck_b", "ck_bl", "ck_bn");
        a_.var("ck_bl").var("ck_tl").equals().ifTrue(onBar);
        a_.push("ck_bn").push(0).setVariable();
        a_.label(onBar);
        a_.push("ck_bn").var("ck_bn").op(swf::Op::Increment).setVariable();
        writePoint("ck_b", "ck_tl", "ck_bn");
        a_.setVar("checkerHit", "1");
        a_.label(empty);
        a_.push("ck_tn").push(0).setVariable();
        a_.label(own);
        a_.push("ck_tn").var("ck_tn").op(swf::Op::Increment).setVariable();
        writePoint("ck_t", "ck_c", "ck_tn");
        a_.label(done);
    }

    // VAR = the first ";"-separated piece of LIST; LIST = what follows it.
    void popPiece(const std::string& list, const std::string& var) {
        a_.var(list);
        const std::string keep = fresh();
        a_.dup().pushUndefined().strictEquals().not_().ifTrue(keep);
        a_.pop().push("");
        a_.label(keep);
        a_.op(swf::Op::ToString).storeRegister(1);
        a_.push(var).push(";").push(1).pushRegister(1).push("split").callMethod().push(0).getMember();
        a_.setVariable();
        a_.push(list);
        a_.var(var).push("length").getMember().push(1).add();
        a_.push(1).pushRegister(1).push("substr").callMethod();
        a_.setVariable();
    }

    // VAR = Number(VAR) + Number(amount), written as money: cents rounded, "-" before, two digits
    // after the point.
    void addMoney(const std::string& var, const std::string& amount, const Line& at) {
        const std::string number = fresh(), bad = fresh(), positive = fresh(), signed_ = fresh(),
                          twoDigits = fresh(), written = fresh();
        pushTemplate(amount, at);
        a_.op(swf::Op::ToNumber).push(100).op(swf::Op::Multiply).storeRegister(2);
        // A variable never set or emptied counts as nothing.
        a_.var(var).op(swf::Op::ToString).storeRegister(1);
        a_.pushRegister(1).push("").equals().ifTrue(number);
        a_.pushRegister(1).push("undefined").equals().ifTrue(number);
        a_.pushRegister(1).op(swf::Op::ToNumber).push(100).op(swf::Op::Multiply).storeRegister(1);
        a_.jump(signed_);
        a_.label(number).push(0).storeRegister(1);
        a_.label(signed_);
        a_.pushRegister(1).pushRegister(2).add();
        a_.push(1).var("Math").push("round").callMethod().storeRegister(3);
        a_.pushRegister(3).push(1).push("isNaN").callFunction().ifTrue(bad);
        const std::string sign = fresh();
        a_.pushRegister(3).push(0).less().not_().ifTrue(positive);
        a_.push(0).pushRegister(3).op(swf::Op::Subtract).storeRegister(3);
        a_.push("-").storeRegister(1).jump(sign);
        a_.label(positive).push("").storeRegister(1);
        a_.label(sign);
        // sign + floor(cents / 100) + "." + two digits of cents % 100
        a_.push(var).pushRegister(1);
        a_.pushRegister(3).push(100).op(swf::Op::Divide).push(1).var("Math").push("floor").callMethod();
        a_.op(swf::Op::ToString).stringAdd().push(".").stringAdd();
        a_.pushRegister(3).push(100).op(swf::Op::Modulo).storeRegister(2);
        a_.pushRegister(2).push(10).less().not_().ifTrue(twoDigits);
        a_.push("0").stringAdd();
        a_.label(twoDigits);
        a_.pushRegister(2).op(swf::Op::ToString).stringAdd();
        a_.setVariable().jump(written);
        a_.label(bad);
        a_.label(written);
    }

    // The movie's slot lists: the prefixes used, so that each starts empty with its view.
    static std::set<std::string>& slotPrefixes() {
        static std::set<std::string> used;
        return used;
    }

    // The walk over the XML in the command's arguments: every element in document order, without
    // recursion (first child, else next sibling, else up), each made into a line.
    void xmlWalk(const std::string& target, const std::string& entry, bool menu) {
        swf::Actions& a = a_;
        a.push("h_x").push(0).push("XML").newObject().setVariable();
        a.var("h_x").push("ignoreWhite").pushBool(true).setMember();
        a.var("cmdArgs").push(1).var("h_x").push("parseXML").callMethod().pop();
        a.setVar("h_out", "").setVar("h_pending", "").setVar("h_entry", "").setVar("h_entryLabel", "");
        a.push("h_names").push(0).push("Object").newObject().setVariable();
        a.push("h_depth").push(0).setVariable();
        a.push("h_best").push(-1).setVariable();
        a.push("h_cbs").push(0).op(swf::Op::InitArray).setVariable();
        a.push("h_lbls").push(0).op(swf::Op::InitArray).setVariable();
        a.push("h_games").push(0).setVariable();
        a.push("h_ind").push("        ").push("      ").push("    ").push("  ").push("").push(5);
        a.op(swf::Op::InitArray).setVariable();
        a.push("h_n").var("h_x").push("firstChild").getMember().setVariable();
        const std::string loop = fresh(), up = fresh(), parent = fresh(), done = fresh();
        a.label(loop);
        a.var("h_n").pushNull().equals().ifTrue(done);
        a.push("h_nm").var("h_n").push("nodeName").getMember().setVariable();
        if (menu)
            visitMenu();
        else
            visitHand();
        a.var("h_n").push("firstChild").getMember().pushNull().equals().ifTrue(up);
        a.push("h_n").var("h_n").push("firstChild").getMember().setVariable();
        a.push("h_depth").var("h_depth").op(swf::Op::Increment).setVariable();
        a.jump(loop);
        a.label(up);
        a.var("h_n").pushNull().equals().ifTrue(done);
        a.var("h_n").push("nextSibling").getMember().pushNull().equals().ifTrue(parent);
        a.push("h_n").var("h_n").push("nextSibling").getMember().setVariable();
        a.jump(loop);
        a.label(parent);
        a.push("h_n").var("h_n").push("parentNode").getMember().setVariable();
        a.push("h_depth").var("h_depth").op(swf::Op::Decrement).setVariable();
        a.jump(up);
        a.label(done);
        a.push(target).var("h_out").var("h_pending").stringAdd().setVariable();
        if (!entry.empty()) {
            a.push(entry).var("h_entry").setVariable();
            a.push(entry + "_label").var("h_entryLabel").setVariable();
            // The deepest level's entries came oldest first: the newest is the last.
            for (int i = 1; i <= Code::MENU_ENTRIES; ++i)
                for (const auto& [list, name] :
                     {std::pair<std::string, std::string>{"h_cbs", entry + "_" + std::to_string(i)},
                      {"h_lbls", entry + "_label_" + std::to_string(i)}}) {
                    a.push(name);
                    a.var(list)
                        .var(list)
                        .push("length")
                        .getMember()
                        .push(i)
                        .op(swf::Op::Subtract)
                        .getMember();
                    orEmpty();
                    a.setVariable();
                }
        }
    }

    // Pushes the current element's attribute, "" when it has none.
    void pushAttr(const std::string& name) {
        a_.var("h_n").push("attributes").getMember().push(name).getMember();
        orEmpty();
    }
    void orEmpty() {
        const std::string keep = fresh();
        a_.dup().pushNull().equals().not_().ifTrue(keep);
        a_.pop().push("");
        a_.label(keep);
    }
    // Pushes the attribute in lower case with "_" as blanks: "POST_BLIND" reads "post blind".
    void pushWords(const std::string& name) {
        pushAttr(name);
        a_.op(swf::Op::ToString).storeRegister(1);
        a_.push(0).pushRegister(1).push("toLowerCase").callMethod().storeRegister(1);
        a_.push("_").push(1).pushRegister(1).push("split").callMethod().storeRegister(1);
        a_.push(" ").push(1).pushRegister(1).push("join").callMethod();
    }
    // Pushes the attribute's cards ("Ac,Th") in words: "Ace of clubs, 10 of hearts".
    void pushCardWords(const std::string& name) {
        pushAttr(name);
        a_.op(swf::Op::ToString).push(",").stringAdd().storeRegister(1);
        // Each card ends with "," now: its suit to a sign, the sign to words (no letter of which
        // a later step reads), the rank before " of", and the cards joined by ", ".
        static const std::pair<const char*, const char*> words[] = {
            {"c,", "♣,"},          {"d,", "♦,"},
            {"h,", "♥,"},          {"s,", "♠,"},
            {"C,", "♣,"},          {"D,", "♦,"},
            {"H,", "♥,"},          {"S,", "♠,"},
            {"♣,", " of clubs|"},  {"♦,", " of diamonds|"},
            {"♥,", " of hearts|"}, {"♠,", " of spades|"},
            {"A of", "Ace of"},    {"K of", "King of"},
            {"Q of", "Queen of"},  {"J of", "Jack of"},
            {"T of", "10 of"},     {"|", ", "}};
        for (const auto& [from, to] : words) {
            a_.push(to).push(1);
            a_.push(from).push(1).pushRegister(1).push("split").callMethod();
            a_.push("join").callMethod().storeRegister(1);
        }
        // Less the ", " after the last card (or the "," after no card at all).
        a_.pushRegister(1).push("length").getMember().push(2).op(swf::Op::Subtract);
        a_.push(0).push(2).pushRegister(1).push("substr").callMethod();
    }
    // Pushes who the element's "player" seat is, followed by a blank; "" for no player.
    void pushWho() {
        const std::string none = fresh(), named = fresh(), end = fresh();
        pushAttr("player");
        a_.push("").equals().ifTrue(none);
        a_.var("h_names");
        pushAttr("player");
        a_.getMember().dup().pushNull().equals().not_().ifTrue(named);
        a_.pop().push("Seat ");
        pushAttr("player");
        a_.stringAdd();
        a_.label(named).push(" ").stringAdd().jump(end);
        a_.label(none).push("");
        a_.label(end);
    }
    // Pushes the hand's start ("yyyyMMddHHmmss" in the client's file) as a player reads a date:
    // "16 December 2026 at 14:17". Any other text is shown as it came.
    void pushWhen() {
        const std::string raw = fresh(), end = fresh();
        pushAttr("starttime");
        a_.op(swf::Op::ToString).storeRegister(3);
        a_.pushRegister(3).push("length").getMember().push(14).equals().not_().ifTrue(raw);
        const auto part = [this](int from, int count) {
            a_.push(count).push(from).push(2).pushRegister(3).push("substr").callMethod();
        };
        part(6, 2);
        a_.op(swf::Op::ToNumber).push(" ").stringAdd();
        a_.push(" ").push(1).push(
            "January February March April May June July August September October "
            "November December");
        a_.push("split").callMethod();
        part(4, 2);
        a_.op(swf::Op::ToNumber).push(1).op(swf::Op::Subtract).getMember();
        a_.stringAdd().push(" ").stringAdd();
        part(0, 4);
        a_.stringAdd().push(" at ").stringAdd();
        part(8, 2);
        a_.stringAdd().push(":").stringAdd();
        part(10, 2);
        a_.stringAdd().jump(end);
        a_.label(raw).pushRegister(3);
        a_.label(end);
    }
    // Runs the emitter when the element has this name.
    void when(const std::string& name, const std::function<void()>& emit) {
        const std::string skip = fresh();
        a_.var("h_nm").push(name).equals().not_().ifTrue(skip);
        emit();
        a_.label(skip);
    }
    // h_out += the pieces and a line end.
    void line(const std::vector<std::function<void()>>& pieces) {
        a_.push("h_out").var("h_out");
        for (const auto& piece : pieces) {
            piece();
            a_.stringAdd();
        }
        a_.push("\n").stringAdd().setVariable();
    }
    std::function<void()> text(const std::string& t) {
        return [this, t] { a_.push(t); };
    }
    std::function<void()> attr(const std::string& name) {
        return [this, name] { pushAttr(name); };
    }

    void visitHand() {
        when("game", [this] {
            // The hand's id is the site's: the player reads when it was played.
            line({text("Hand played "), [this] { pushWhen(); }});
        });
        when("player", [this] {
            a_.var("h_names");
            pushAttr("seat");
            pushAttr("nickname");
            a_.setMember();
            line({text("Seat "), attr("seat"), text(": "), attr("nickname"), text(" "), attr("balance")});
        });
        when("round", [this] { line({text("-- round "), attr("sequence"), text(" --")}); });
        when("event", [this] {
            line({[this] { pushWho(); }, [this] { pushWords("type"); }, text(" "), attr("amount"), text(" "),
                  attr("text")});
        });
        when("cards", [this] {
            line({[this] { pushWho(); }, [this] { pushWords("type"); }, text(": "),
                  [this] { pushCardWords("cards"); }, text(" "), attr("hand")});
        });
        when("winner", [this] {
            line({[this] { pushWho(); }, text("wins "), attr("amount"), text(" "), attr("hand")});
        });
    }

    void visitMenu() {
        const std::string skip = fresh(), game = fresh(), written = fresh(), noEntry = fresh(),
                          named = fresh(), labelled = fresh(), sameLevel = fresh();
        pushAttr("label");
        a_.push("").equals().ifTrue(skip);
        // A hand's label is the site's id of it: the player reads it as the table's hand N.
        a_.var("h_nm").push("game").equals().not_().ifTrue(named);
        a_.push("h_games").var("h_games").op(swf::Op::Increment).setVariable();
        a_.push("Hand ").var("h_games").op(swf::Op::ToString).stringAdd().storeRegister(3).jump(labelled);
        a_.label(named);
        // Another day or table: its hands count from its first.
        a_.push("h_games").push(0).setVariable();
        pushAttr("label");
        a_.storeRegister(3);
        a_.label(labelled).pop();
        // The line: the level's indent and the label.
        a_.var("h_ind").var("h_depth").getMember();
        orEmpty();
        a_.pushRegister(3);
        a_.stringAdd().push("\n").stringAdd().storeRegister(2);
        a_.var("h_nm").push("game").equals().ifTrue(game);
        a_.push("h_out").var("h_out").var("h_pending").stringAdd().pushRegister(2).stringAdd().setVariable();
        a_.setVar("h_pending", "").jump(written);
        // The hands of a table come oldest first: each goes before those already seen.
        a_.label(game);
        a_.push("h_pending").pushRegister(2).var("h_pending").stringAdd().setVariable();
        a_.label(written);
        // The entry to open: the deepest level's newest (its last) entry.
        pushAttr("callback");
        a_.push("").equals().ifTrue(noEntry);
        a_.var("h_depth").var("h_best").less().ifTrue(noEntry);
        // A deeper level than any before: its entries are the ones to pick from.
        a_.var("h_best").var("h_depth").less().not_().ifTrue(sameLevel);
        a_.push("h_cbs").push(0).op(swf::Op::InitArray).setVariable();
        a_.push("h_lbls").push(0).op(swf::Op::InitArray).setVariable();
        a_.label(sameLevel);
        a_.push("h_best").var("h_depth").setVariable();
        a_.push("h_entry");
        pushAttr("callback");
        a_.setVariable();
        a_.push("h_entryLabel").pushRegister(3).setVariable();
        pushAttr("callback");
        a_.push(1).var("h_cbs").push("push").callMethod().pop();
        a_.pushRegister(3).push(1).var("h_lbls").push("push").callMethod().pop();
        a_.label(noEntry);
        a_.label(skip);
    }

private:
    // A list of entries, each a key (PREFIX_keys) and a name (PREFIX_names), in the order they came;
    // its fields PREFIX_1 .. PREFIX_V show V of them from PREFIX_first on (listCode):
    //   slot PREFIX KEY NAME   renames the entry with that key, or adds it at the end
    //   unslot PREFIX KEY      removes the entry with that key: those after it move up
    //   mark PREFIX KEY        marks the entry with that key with "* " (the others not) and shows it
    //   page PREFIX N          shows the next V entries (the V before when N is -1)
    void slotAction(const std::string& verb, const std::string& rest, const Line& at) {
        const std::vector<std::string> v = words(rest, verb == "slot" ? 2 : 1);
        const std::string& prefix = v[0];
        if (prefix.empty() || v[1].empty()) fail(at, verb + " needs a list and a key");
        slotPrefixes().insert(prefix);
        if (verb == "page") {
            const int pages = number(at, v[1]);
            a_.push(prefix + "_first").var(prefix + "_first").op(swf::Op::ToNumber);
            a_.var(prefix + "_visible").push(pages).op(swf::Op::Multiply).add().setVariable();
        } else {
            pushTemplate(v[1], at);
            a_.storeRegister(2);
            if (verb == "mark") {
                a_.push(prefix + "_current").pushRegister(2).setVariable();
                a_.push(prefix + "_reveal").pushBool(true).setVariable();
            } else {
                findKey(prefix, [this] { a_.pushRegister(2); });
                const std::string absent = fresh(), done = fresh();
                a_.var(prefix + "_at").push(0).less().ifTrue(absent);
                if (verb == "slot") {
                    a_.var(prefix + "_names").var(prefix + "_at");
                    pushTemplate(v[2], at);
                    a_.setMember().jump(done);
                    a_.label(absent);
                    a_.pushRegister(2).push(1).var(prefix + "_keys").push("push").callMethod().pop();
                    pushTemplate(v[2], at);
                    a_.push(1).var(prefix + "_names").push("push").callMethod().pop();
                } else {
                    for (const char* list : {"_keys", "_names"})
                        a_.push(1)
                            .var(prefix + "_at")
                            .push(2)
                            .var(prefix + list)
                            .push("splice")
                            .callMethod()
                            .pop();
                    a_.label(absent);
                }
                a_.label(done);
            }
        }
        a_.push(0).push(prefix + "_view").callFunction().pop();
    }

public:
    // PREFIX_at = the place among PREFIX_keys of the key `pushKey` pushes, -1 when none holds it.
    void findKey(const std::string& prefix, const std::function<void()>& pushKey) {
        const std::string loop = fresh(), none = fresh(), done = fresh();
        a_.push(prefix + "_at").push(0).setVariable();
        a_.label(loop);
        a_.var(prefix + "_at").var(prefix + "_keys").push("length").getMember().less().not_().ifTrue(none);
        a_.var(prefix + "_keys").var(prefix + "_at").getMember();
        pushKey();
        a_.equals().ifTrue(done);
        a_.push(prefix + "_at").var(prefix + "_at").op(swf::Op::Increment).setVariable();
        a_.jump(loop);
        a_.label(none).push(prefix + "_at").push(-1).setVariable();
        a_.label(done);
    }

    // The function PREFIX_view: puts the V entries from PREFIX_first on into the fields' variables
    // (PREFIX_N the name, PREFIX_key_N the key, both empty past the last), after it moved
    // PREFIX_first so that the entry just marked shows and no field is left empty while entries
    // lie before the first shown. PREFIX_before and PREFIX_after are "1" while entries lie before
    // and after those shown, "" otherwise.
    void listView(const std::string& prefix, int visible) {
        const std::string first = prefix + "_first", len = prefix + "_len", at = prefix + "_at";
        a_.push(len).var(prefix + "_keys").push("length").getMember().setVariable();
        const std::string revealed = fresh(), late = fresh();
        a_.var(prefix + "_reveal").not_().ifTrue(revealed);
        a_.push(prefix + "_reveal").pushBool(false).setVariable();
        findKey(prefix, [&] { a_.var(prefix + "_current"); });
        a_.var(at).push(0).less().ifTrue(revealed);
        a_.var(at).var(first).less().not_().ifTrue(late);
        a_.push(first).var(at).setVariable();
        a_.label(late);
        a_.var(at).var(first).push(visible).add().less().ifTrue(revealed);
        a_.push(first).var(at).push(visible - 1).op(swf::Op::Subtract).setVariable();
        a_.label(revealed);
        // first = max(0, min(first, len - visible))
        const std::string notPast = fresh(), notBefore = fresh();
        a_.var(first)
            .var(len)
            .push(visible)
            .op(swf::Op::Subtract)
            .op(swf::Op::Greater)
            .not_()
            .ifTrue(notPast);
        a_.push(first).var(len).push(visible).op(swf::Op::Subtract).setVariable();
        a_.label(notPast);
        a_.var(first).push(0).less().not_().ifTrue(notBefore);
        a_.push(first).push(0).setVariable();
        a_.label(notBefore);
        for (int i = 1; i <= visible; ++i) {
            const std::string n = std::to_string(i), present = fresh(), plain = fresh(), done = fresh();
            a_.push(at).var(first).push(i - 1).add().setVariable();
            a_.var(at).var(len).less().ifTrue(present);
            a_.setVar(prefix + "_key_" + n, "").setVar(prefix + "_" + n, "").jump(done);
            a_.label(present);
            a_.push(prefix + "_key_" + n).var(prefix + "_keys").var(at).getMember().setVariable();
            a_.push(prefix + "_" + n).var(prefix + "_names").var(at).getMember();
            a_.var(prefix + "_key_" + n).var(prefix + "_current").equals().not_().ifTrue(plain);
            a_.pop().push("* ").var(prefix + "_names").var(at).getMember().stringAdd();
            a_.label(plain).setVariable();
            a_.label(done);
        }
        const std::string noneBefore = fresh(), noneAfter = fresh(), before = fresh(), after = fresh();
        a_.push(prefix + "_before").push(0).var(first).less().ifTrue(before);
        a_.push("").setVariable().jump(noneBefore);
        a_.label(before).push("1").setVariable();
        a_.label(noneBefore);
        a_.push(prefix + "_after").var(first).push(visible).add().var(len).less().ifTrue(after);
        a_.push("").setVariable().jump(noneAfter);
        a_.label(after).push("1").setVariable();
        a_.label(noneAfter);
    }

private:
    swf::Actions a_;
    int next_ = 0;
};

struct Description {
    std::string name;
    int width = 0, height = 0;
    swf::Rgb background;
    std::vector<std::pair<Line, std::string>> start;
    // Command -> its rules in order.
    std::map<std::string, std::vector<std::pair<Line, std::string>>> on;
    std::map<std::string, std::string> initial;  // variables and their first values
    std::vector<std::string> hidden;             // named buttons and fields that start hidden
    std::vector<std::string> fields;             // the variables that fields show
    // Named buttons and their labels.
    std::vector<std::pair<std::string, std::string>> buttons;
    // Named boxes: empty fields whose ground takes the box's colour in the first frame (a shape
    // has no name the movie's code can reach; a field has).
    std::vector<std::pair<std::string, swf::Rgb>> grounds;
    bool keepSize = false;
    // Where each named field, input and box lies, by its name.
    std::map<std::string, swf::Box> placed;
    // The fields whose text shows on one line, shortened to their width ("fit"), by variable.
    std::vector<std::string> fits;
    // The fields of one line, by variable.
    std::set<std::string> oneLine;
    // The named fields that the mouse wheel scrolls while the pointer is over them.
    std::vector<std::string> wheels;
};

// The movie at its own size, or smaller to fit, whatever the stage's size: the host stretches its
// movies to their players, which makes the text of a strip as wide as a large window as tall as a
// title. Stage.scaleMode = "noScale" hands the movie the player's pixels; each resize scales the
// root by min(1, player / movie) on both axes and centres it from top to bottom.
void keepSizeCode(const Description& d, swf::Actions& a) {
    swf::Actions fit;
    const std::string smaller = "fitSmaller", fits = "fitFits", sized = "fitSized";
    // r1 = Stage.width / width, r2 = Stage.height / height; r1 = the smaller of them and 1; a stage
    // not laid out yet (0 wide) shows the movie as it is
    fit.var("Stage").push("width").getMember().push(d.width).op(swf::Op::Divide).storeRegister(1);
    fit.var("Stage").push("height").getMember().push(d.height).op(swf::Op::Divide).storeRegister(2);
    fit.pushRegister(2).pushRegister(1).less().not_().ifTrue(smaller);
    fit.pushRegister(2).storeRegister(1);
    fit.label(smaller);
    fit.push(1).pushRegister(1).less().not_().ifTrue(fits);
    fit.push(1).storeRegister(1);
    fit.label(fits);
    fit.push(0).pushRegister(1).less().ifTrue(sized);
    fit.push(1).storeRegister(1);
    fit.label(sized);
    for (const char* axis : {"_xscale", "_yscale"})
        fit.var("_root").push(axis).pushRegister(1).push(100).op(swf::Op::Multiply).setMember();
    // _root._y = (Stage.height - height * r1) / 2
    fit.var("_root").push("_y");
    fit.var("Stage").push("height").getMember();
    fit.push(d.height).pushRegister(1).op(swf::Op::Multiply).op(swf::Op::Subtract);
    fit.push(2).op(swf::Op::Divide).setMember();

    a.var("Stage").push("scaleMode").push("noScale").setMember();
    a.var("Stage").push("align").push("TL").setMember();
    a.var("_root").push("fitStage");
    a.defineFunction("", {}, fit);
    a.setMember();
    // Stage.addListener({onResize: _root.fitStage}); _root.fitStage()
    a.push(0).push("Object").newObject().storeRegister(3);
    a.pushRegister(3).push("onResize").var("_root").push("fitStage").getMember().setMember();
    a.pushRegister(3).push(1).var("Stage").push("addListener").callMethod().pop();
    a.push(0).var("_root").push("fitStage").callMethod().pop();
}

// Traces each field whose text changed since the last call: "<movie> shows <VAR>: «<text>»". The
// engine writes a movie's trace to the page's console (a page may run no script of a movie's).
swf::Actions shownCode(const Description& d) {
    Code b;
    swf::Actions& x = b.out();
    // Traces `what` with the text of the variable `now` when it differs from the one last traced.
    const auto traceChange = [&](const std::string& now, const std::string& what) {
        const std::string same = b.fresh();
        std::string before = "shown_" + what;
        std::replace(before.begin(), before.end(), ' ', '_');
        x.var(now).op(swf::Op::ToString).var(before).strictEquals().ifTrue(same);
        x.push(before).var(now).op(swf::Op::ToString).setVariable();
        x.push(d.name + " shows " + what + ": «")
            .var(before)
            .stringAdd()
            .push("»")
            .stringAdd()
            .op(swf::Op::Trace);
        x.label(same);
    };
    // A field that shows its text on one line ("fit") loses the end of a text wider than it, letter
    // by letter, to "…": the text then ends where the person can see that it goes on. VAR_whole
    // keeps the text as it was set, VAR_fitted what the field was given for it.
    for (const std::string& var : d.fits) {
        const std::string same = b.fresh(), loop = b.fresh(), done = b.fresh();
        const int room = d.placed.at(var + "_field").width - 6;
        x.var(var).var(var + "_fitted").strictEquals().ifTrue(same);
        x.push(var + "_whole").var(var).setVariable();
        x.push("fitText").var(var).op(swf::Op::ToString).setVariable();
        x.label(loop);
        x.var("_root").push(var + "_field").getMember().push("textWidth").getMember();
        x.push(room).op(swf::Op::Greater).not_().ifTrue(done);
        x.var("fitText").push("length").getMember().push(2).less().ifTrue(done);
        x.push("fitText");
        x.var("fitText").push("length").getMember().op(swf::Op::Decrement).push(0).push(2);
        x.var("fitText").push("substr").callMethod().setVariable();
        x.push(var).var("fitText").push("\u2026").stringAdd().setVariable();
        x.jump(loop);
        x.label(done);
        x.push(var + "_fitted").var(var).setVariable();
        x.label(same);
    }
    for (const std::string& field : d.fields) traceChange(field, field);
    // A named button: its label while it shows, nothing while it is hidden.
    for (const auto& [name, label] : d.buttons) {
        const std::string visible = b.fresh(), decided = b.fresh();
        x.var("_root").push(name).getMember().push("_visible").getMember().ifTrue(visible);
        x.push("buttonNow").push("").setVariable();
        x.jump(decided);
        x.label(visible);
        x.push("buttonNow").push(label).setVariable();
        x.label(decided);
        traceChange("buttonNow", name + " button");
    }
    return x;
}

// The mouse wheel scrolls the named fields ("wheel") while the pointer is over them: the engine
// scrolls only a field that can be selected, which a field to read is not. Three lines a turn of
// the wheel, whatever distance the browser gives it.
void wheelCode(const Description& d, swf::Actions& a) {
    Code b;
    swf::Actions& x = b.out();
    const std::string still = b.fresh(), down = b.fresh(), step = b.fresh();
    x.var("delta").op(swf::Op::ToNumber).push(0).equals().ifTrue(still);
    x.var("delta").push(0).less().ifTrue(down);
    x.push("wheelLines").push(-3).setVariable().jump(step);
    x.label(down).push("wheelLines").push(3).setVariable();
    x.label(step);
    for (const std::string& name : d.wheels) {
        const swf::Box& box = d.placed.at(name);
        const std::string outside = b.fresh();
        // Outside when x < left, x >= right, y < top or y >= bottom.
        for (const auto& [axis, from, to] :
             {std::tuple<const char*, int, int>{"_xmouse", box.x, box.x + box.width},
              {"_ymouse", box.y, box.y + box.height}}) {
            x.var("_root").push(axis).getMember().push(from).less().ifTrue(outside);
            x.var("_root").push(axis).getMember().push(to).less().not_().ifTrue(outside);
        }
        x.var("_root").push(name).getMember().push("scroll");
        x.var("_root").push(name).getMember().push("scroll").getMember();
        x.var("wheelLines").add().setMember();
        x.label(outside);
    }
    x.label(still);
    // Mouse.addListener({onMouseWheel: function (delta) { ... }})
    a.push(0).push("Object").newObject().storeRegister(3);
    a.pushRegister(3).push("onMouseWheel");
    a.defineFunction("", {"delta"}, x);
    a.setMember();
    a.pushRegister(3).push(1).var("Mouse").push("addListener").callMethod().pop();
}

// The movie's link and dispatch, run once in its first frame.
swf::Actions linkCode(const Description& d) {
    // rules[command] = function () { ... }; made first so that the lists they use are known.
    swf::Actions rulesCode;
    rulesCode.push("rules").push(0).push("Object").newObject().setVariable();
    for (const auto& [command, rules] : d.on) {
        Code b;
        for (const auto& [line, text] : rules) b.actions(text, line, true);
        rulesCode.var("rules").push(command);
        rulesCode.defineFunction("", {}, b.out());
        rulesCode.setMember();
    }

    swf::Actions a;
    a.stop();
    if (d.keepSize) keepSizeCode(d, a);
    for (const auto& [var, value] : d.initial) a.setVar(var, value);
    for (const std::string& prefix : Code::slotPrefixes()) {
        // As many entries show at a time as the list has fields.
        int visible = 0;
        while (std::find(d.fields.begin(), d.fields.end(), prefix + "_" + std::to_string(visible + 1)) !=
               d.fields.end())
            ++visible;
        if (visible == 0)
            throw std::runtime_error(d.name + ": the list " + prefix + " has no field " + prefix + "_1");
        a.push(prefix + "_keys").push(0).op(swf::Op::InitArray).setVariable();
        a.push(prefix + "_names").push(0).op(swf::Op::InitArray).setVariable();
        a.push(prefix + "_first").push(0).setVariable();
        a.push(prefix + "_visible").push(visible).setVariable();
        a.setVar(prefix + "_current", "");
        a.push(prefix + "_reveal").pushBool(false).setVariable();
        Code view;
        view.listView(prefix, visible);
        a.defineFunction(prefix + "_view", {}, view.out());
        a.push(0).push(prefix + "_view").callFunction().pop();
    }
    if (!d.wheels.empty()) wheelCode(d, a);
    for (const auto& [name, c] : d.grounds) {
        a.var("_root").push(name).getMember().push("background").pushBool(true).setMember();
        a.var("_root")
            .push(name)
            .getMember()
            .push("backgroundColor")
            .push(c.r << 16 | c.g << 8 | c.b)
            .setMember();
    }
    for (const std::string& name : d.hidden)
        a.var("_root").push(name).getMember().push("_visible").pushBool(false).setMember();
    a.setVar("linkState", "waiting for the client");
    a.push("linked").pushBool(false).setVariable();

    // function onText(t): splits "<head word> <head word> <command> <args>" and runs the rules.
    {
        Code b;
        swf::Actions& x = b.out();
        x.push("lastText").var("t").setVariable();
        // parts = t.split(" ")
        x.push("parts").push(" ").push(1).var("t").push("split").callMethod().setVariable();
        x.push("cmdName").var("parts").push(2).getMember().setVariable();
        // cmdArgs = t.substr(len(parts[0]) + len(parts[1]) + len(parts[2]) + 3), "" when none
        x.push("cmdArgs");
        x.var("parts").push(0).getMember().push("length").getMember();
        x.var("parts").push(1).getMember().push("length").getMember().add();
        x.var("parts").push(2).getMember().push("length").getMember().add();
        x.push(3).add();
        x.push(1).var("t").push("substr").callMethod();
        x.setVariable();
        x.push("cmdFields").push(",").push(1).var("cmdArgs").push("split").callMethod().setVariable();
        x.push("cmdWords").push(" ").push(1).var("cmdArgs").push("split").callMethod().setVariable();
        x.push("cmdBars").push("|").push(1).var("cmdArgs").push("split").callMethod().setVariable();
        x.setVar("ackText", ACK_TEXT);
        // handler = rules[cmdName]; if (typeof handler == "function") handler();
        const std::string none = b.fresh();
        x.push("handler").var("rules").var("cmdName").getMember().setVariable();
        x.var("handler").op(swf::Op::TypeOf).push("function").strictEquals().not_().ifTrue(none);
        x.push(0).push("handler").callFunction().pop();
        x.label(none);
        const std::string silent = b.fresh();
        x.var("ackText").pushNull().strictEquals().ifTrue(silent);
        x.var("ackText");
        b.sendTop();
        x.label(silent);
        x.push(0).push("traceShown").callFunction().pop();
        a.defineFunction("onText", {"t"}, b.out());
    }
    a.defineFunction("traceShown", {}, shownCode(d));

    a.append(rulesCode);

    // function linkUp(): opens the socket to the port of the link-up variable.
    {
        Code b;
        swf::Actions& x = b.out();
        x.push("linked").pushBool(true).setVariable();
        x.push("linkParts")
            .push(" ")
            .push(1)
            .var("m_sInternalState")
            .push("split")
            .callMethod()
            .setVariable();
        x.push("sock").push(0).push("XMLSocket").newObject().setVariable();
        {
            Code c;
            swf::Actions& y = c.out();
            const std::string failed = c.fresh(), done = c.fresh();
            y.var("ok").not_().ifTrue(failed);
            y.setVar("linkState", "linked");
            y.var("linkParts").push(0).getMember();
            c.sendTop();
            for (const auto& [line, text] : d.start) c.actions(text, line, false);
            // What the movie offers before the client has told it anything.
            y.push(0).push("traceShown").callFunction().pop();
            y.jump(done);
            y.label(failed).setVar("linkState", "could not connect");
            y.label(done);
            x.var("sock").push("onConnect");
            x.defineFunction("", {"ok"}, c.out());
            x.setMember();
        }
        {
            swf::Actions y;
            y.var("text").push(1).push("onText").callFunction().pop();
            x.var("sock").push("onData");
            x.defineFunction("", {"text"}, y);
            x.setMember();
        }
        {
            swf::Actions y;
            y.setVar("linkState", "closed by the client");
            x.var("sock").push("onClose");
            x.defineFunction("", {}, y);
            x.setMember();
        }
        // sock.connect("127.0.0.1", Number(linkParts[1]))
        x.var("linkParts").push(1).getMember().op(swf::Op::ToNumber);
        x.push("127.0.0.1").push(2).var("sock").push("connect").callMethod().pop();
        a.defineFunction("linkUp", {}, b.out());
    }

    // Each frame until linked: has the client set the link-up variable yet?
    {
        Code b;
        swf::Actions& x = b.out();
        const std::string wait = b.fresh();
        x.var("linked").ifTrue(wait);
        x.var("m_sInternalState").pushUndefined().equals().ifTrue(wait);
        x.var("m_sInternalState").push("").equals().ifTrue(wait);
        x.push(0).push("linkUp").callFunction().pop();
        x.label(wait);
        a.var("_root").push("onEnterFrame");
        a.defineFunction("", {}, b.out());
        a.setMember();
    }
    // The host sets the link-up variable through the external interface once the movie is ready:
    // flash.external.ExternalInterface.addCallback("SetVariable", null, function (n, v) { _root[n] = v; })
    {
        swf::Actions set;
        set.var("_root").var("n").var("v").setMember();
        a.defineFunction("", {"n", "v"}, set);
        a.pushNull().push("SetVariable").push(3);
        a.var("flash").push("external").getMember().push("ExternalInterface").getMember();
        a.push("addCallback").callMethod().pop();
    }
    a.fscommand("movie", d.name + " ready complete");
    return a;
}

swf::Movie build(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    Description d;
    std::vector<std::pair<Line, std::string>> drawing;
    Line at{file, 0};
    // Longer names first, so that "$CARDS" is not taken for "$CARD" and an "S".
    std::map<std::string, std::string, std::greater<>> macros;
    auto expand = [&macros](std::string& text) {
        for (const auto& [name, body] : macros)
            for (size_t p = text.find("$" + name); p != std::string::npos;
                 p = text.find("$" + name, p + body.size()))
                text.replace(p, name.size() + 1, body);
    };
    for (std::string raw; std::getline(in, raw);) {
        ++at.number;
        std::string text = trim(raw);
        if (text.empty() || text[0] == '#') continue;
        expand(text);
        const std::vector<std::string> w = words(text, 1);
        if (w[0] == "macro") {
            const std::vector<std::string> v = words(w[1], 1);
            if (v[0].empty() || v[1].empty()) fail(at, "macro needs a name and its text");
            macros[v[0]] = v[1];
        } else if (w[0] == "include") {
            const std::string shared = (std::filesystem::path(file).parent_path() / w[1]).string();
            std::ifstream macroFile(shared);
            if (!macroFile) fail(at, "cannot read " + shared);
            Line from{shared, 0};
            for (std::string line; std::getline(macroFile, line);) {
                ++from.number;
                std::string t = trim(line);
                if (t.empty() || t[0] == '#') continue;
                expand(t);
                const std::vector<std::string> m = words(t, 2);
                if (m[0] != "macro" || m[1].empty() || m[2].empty()) fail(from, "only macros here");
                macros[m[1]] = m[2];
            }
        } else if (w[0] == "movie") {
            const std::vector<std::string> v = words(w[1], 4);
            d.name = v[0];
            d.width = number(at, v[1]);
            d.height = number(at, v[2]);
            d.background = colour(at, v[3]);
        } else if (w[0] == "on") {
            const std::vector<std::string> v = words(w[1], 1);
            d.on[v[0]].emplace_back(at, v[1]);
        } else if (w[0] == "start") {
            d.start.emplace_back(at, w[1]);
        } else if (w[0] == "hidden") {
            d.hidden.push_back(w[1]);
        } else if (w[0] == "keepsize") {
            d.keepSize = true;
        } else if (w[0] == "fit") {
            d.fits.push_back(w[1]);
        } else if (w[0] == "wheel") {
            d.wheels.push_back(w[1]);
        } else {
            drawing.emplace_back(at, text);
        }
    }
    if (d.name.empty()) throw std::runtime_error(file + ": no movie line");

    swf::Movie movie(d.width, d.height, 8, FRAMES_PER_SECOND);
    movie.setBackground(d.background);
    for (const auto& [line, text] : drawing) {
        const std::vector<std::string> w = words(text, 1);
        if (w[0] == "box") {
            const auto v = words(w[1], 5);
            const swf::Box box{number(line, v[0]), number(line, v[1]), number(line, v[2]),
                               number(line, v[3])};
            // A shape's edge holds at most 17 bits of twips: a longer one would draw nothing.
            if (box.width > 3276 || box.height > 3276) fail(line, "a box is at most 3276 pixels each way");
            movie.placeBox(box, colour(line, v[4]));
        } else if (w[0].rfind("box:", 0) == 0) {
            const auto v = words(w[1], 5);
            swf::TextField f;
            f.bounds = {number(line, v[0]), number(line, v[1]), number(line, v[2]), number(line, v[3])};
            d.grounds.emplace_back(w[0].substr(4), colour(line, v[4]));
            d.placed[w[0].substr(4)] = f.bounds;
            movie.placeText(f, w[0].substr(4));
        } else if (w[0] == "label" || w[0] == "field") {
            const bool isField = w[0] == "field";
            const auto v = words(w[1], isField ? 7 : 6);
            size_t i = 0;
            swf::TextField f;
            if (isField) f.variable = v[i++];
            f.bounds = {number(line, v[i]), number(line, v[i + 1]), number(line, v[i + 2]),
                        number(line, v[i + 3])};
            f.fontSize = number(line, v[i + 4]);
            f.color = colour(line, v[i + 5]);
            f.text = v[i + 6];
            f.multiline = f.bounds.height > 2 * f.fontSize + 8;
            if (isField) {
                d.initial[f.variable] = f.text;
                d.fields.push_back(f.variable);
            }
            if (isField) d.placed[f.variable + "_field"] = f.bounds;
            if (isField && !f.multiline) d.oneLine.insert(f.variable);
            movie.placeText(f, isField ? f.variable + "_field" : std::string());
        } else if (w[0] == "input") {
            auto v = words(w[1], 5);
            swf::TextField f;
            f.variable = v[0];
            f.bounds = {number(line, v[1]), number(line, v[2]), number(line, v[3]), number(line, v[4])};
            f.input = true;
            f.border = true;
            std::string rest = v[5];
            if (rest.rfind("password", 0) == 0) {
                f.password = true;
                rest = trim(rest.substr(8));
            }
            f.text = rest;
            d.initial[f.variable] = f.text;
            // What the person types is traced like a field's text, a password never.
            if (!f.password) d.fields.push_back(f.variable);
            // The border gives the field its white ground too, so that "hide VAR_input" takes the
            // whole field away.
            d.placed[f.variable + "_input"] = f.bounds;
            movie.placeText(f, f.variable + "_input");
        } else if (w[0] == "button" || w[0].rfind("button:", 0) == 0) {
            const size_t bar = w[1].find(" | ");
            if (bar == std::string::npos) fail(line, "a button needs \" | \" before its actions");
            const auto v = words(w[1].substr(0, bar), 4);
            swf::Button b;
            b.bounds = {number(line, v[0]), number(line, v[1]), number(line, v[2]), number(line, v[3])};
            b.label = v[4];
            Code c;
            c.actions(w[1].substr(bar + 3), line, false);
            c.out().push(0).push("traceShown").callFunction().pop();
            b.onRelease = c.out();
            if (w[0] != "button") d.buttons.emplace_back(w[0].substr(7), b.label);
            movie.placeButton(b, w[0] == "button" ? std::string() : w[0].substr(7));
        } else {
            fail(line, "unknown line: " + w[0]);
        }
    }
    for (const std::string& var : d.fits)
        if (!d.oneLine.count(var))
            throw std::runtime_error(file + ": fit names no field of one line: " + var);
    for (const std::string& name : d.wheels)
        if (!d.placed.count(name)) throw std::runtime_error(file + ": wheel names nothing placed: " + name);
    movie.doAction(linkCode(d));
    movie.showFrame();
    return movie;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: sandbox_movie_maker <output folder> <description>...\n";
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        std::filesystem::create_directories(out);
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path file = argv[i];
            Code::slotPrefixes().clear();
            const swf::Movie movie = build(file.string());
            const std::filesystem::path target = out / (file.stem().string() + ".swf");
            if (!movie.writeFile(target.string()))
                throw std::runtime_error("cannot write " + target.string());
        }
    } catch (const std::exception& e) {
        std::cerr << "sandbox_movie_maker: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
