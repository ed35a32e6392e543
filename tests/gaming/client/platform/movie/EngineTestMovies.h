#pragma once
// SWF movies that exercise the engine runtime the way the client's movies use the player: a
// ready report through fscommand, a wait for "m_sInternalState", a socket to the port that
// variable names, and texts both ways.

#include <string>
#include <vector>

#include "support/swf/AbcWriter.h"
#include "support/swf/SwfWriter.h"

namespace enginetest {

// The colour that fills the linked movie, to find it on screen.
inline constexpr swf::Rgb LINKED_FILL{0xE0, 0x20, 0x30};

// parts = m_sInternalState.split(" "); s = new XMLSocket() with the given handlers;
// s.connect("127.0.0.1", Number(parts[1])).
inline void openLink(swf::Actions& a, const swf::Actions& onConnect, const swf::Actions& onData) {
    a.push("parts").push(" ").push(1).var("m_sInternalState").push("split").callMethod().setVariable();
    a.push("s").push(0).push("XMLSocket").newObject().setVariable();
    a.var("s").push("onConnect").defineFunction("", {"ok"}, onConnect).setMember();
    a.var("s").push("onData").defineFunction("", {"d"}, onData).setMember();
    a.var("parts")
        .push(1)
        .getMember()
        .op(swf::Op::ToNumber)
        .push("127.0.0.1")
        .push(2)
        .var("s")
        .push("connect")
        .callMethod()
        .pop();
}

// The first frame of a movie: once, it runs `setup` and reports "<name> ready complete" through
// fscommand("movie", ...).
inline void readyFrame(swf::Movie& movie, const std::string& name, const swf::Actions& setup) {
    swf::Actions first;
    first.var("reported").ifTrue("skip");
    first.push("reported").pushBool(true).setVariable();
    first.append(setup);
    first.fscommand("movie", name + " ready complete");
    first.label("skip");
    movie.doAction(first);
    movie.showFrame();
}

// A movie of size w x h filled with LINKED_FILL that:
//  - on its first frame runs `setup` and reports "<name> ready complete" through
//    fscommand("movie", ...), once;
//  - waits (polling each frame) for m_sInternalState = "<id> <port>", then reports it back
//    through fscommand("state", value), opens an XMLSocket to 127.0.0.1:<port> and sends <id>;
//  - answers every text T it receives with "echo:" + T, and reports "got" through fscommand.
inline swf::Movie linkedMovie(const std::string& name, int w = 400, int h = 300, int version = 8,
                              const swf::Actions& setup = {}) {
    swf::Movie movie(w, h, version, 30);
    movie.setBackground({0x10, 0x10, 0x10});
    movie.placeBox({0, 0, w, h}, LINKED_FILL);
    readyFrame(movie, name, setup);

    swf::Actions onConnect;  // s.send(parts[0])
    onConnect.var("parts").push(0).getMember().push(1).var("s").push("send").callMethod().pop();

    swf::Actions onData;  // got = d; fscommand("got", ""); s.send("echo:" + d)
    onData.push("got").var("d").setVariable();
    onData.push("echo:").var("d").add().push(1).var("s").push("send").callMethod().pop();
    onData.fscommand("got", "");

    swf::Actions wait;
    wait.var("started").ifTrue("end");
    wait.var("m_sInternalState").pushUndefined().equals().ifTrue("end");
    wait.push("started").pushBool(true).setVariable();
    // fscommand("state", m_sInternalState): the URL is built at run time.
    wait.push("FSCommand:state").push("").var("m_sInternalState").add().getUrl2();
    openLink(wait, onConnect, onData);
    wait.label("end");
    movie.doAction(wait);
    movie.showFrame();
    return movie;
}

// As linkedMovie, but it runs `setup` once and answers every text T with the value of the
// movie's variable (or property, such as "_quality") named T, as the engine has it then.
inline swf::Movie variableMovie(const std::string& name, const swf::Actions& setup = {}, int version = 8) {
    swf::Movie movie(400, 300, version, 30);
    movie.placeBox({0, 0, 400, 300}, LINKED_FILL);
    readyFrame(movie, name, setup);

    swf::Actions onConnect;
    onConnect.var("parts").push(0).getMember().push(1).var("s").push("send").callMethod().pop();
    swf::Actions onData;  // s.send("" + eval(d))
    onData.push("").var("d").getVariable().add().push(1).var("s").push("send").callMethod().pop();

    swf::Actions wait;
    wait.var("started").ifTrue("end");
    wait.var("m_sInternalState").pushUndefined().equals().ifTrue("end");
    wait.push("started").pushBool(true).setVariable();
    openLink(wait, onConnect, onData);
    wait.label("end");
    movie.doAction(wait);
    movie.showFrame();
    return movie;
}

// What a site movie does with a text from the client that begins with one of `prefixes`, the
// first time one does: it sends `replies` (the first of them usually acknowledges the text), at
// once or `delayTicks` ticks later (a tick is two frames).
struct Rule {
    std::vector<std::string> prefixes;
    std::vector<std::string> replies;
    int delayTicks = 0;
};

// A movie that plays the part of one of the site's movies over the link, as the sandbox's
// scripted movies do: it fills its area with `fill`, runs `setup` once, reports "<name> ready
// complete", links up through m_sInternalState, follows its rules and acknowledges every other
// text with "game state received complete". In a reply, "{v}" stands for the movie variable v.
// Its actions run alike in SWF 6 and later. `everyTick` runs on every tick, before the rest.
inline swf::Movie siteMovie(const std::string& name, swf::Rgb fill, const std::vector<Rule>& rules,
                            const swf::Actions& setup = {}, int w = 800, int h = 600, int version = 8,
                            const swf::Actions& everyTick = {}) {
    swf::Movie movie(w, h, version, 30);
    movie.setBackground({0x10, 0x10, 0x10});
    movie.placeBox({0, 0, w, h}, fill);

    auto send = [](swf::Actions& a, const std::string& text) {
        // The text, its "{v}" parts read at run time.
        a.push("");
        for (size_t at = 0; at < text.size();) {
            size_t open = text.find('{', at), close = text.find('}', open);
            if (open == std::string::npos || close == std::string::npos) {
                a.push(text.substr(at)).add();
                break;
            }
            a.push(text.substr(at, open - at)).add().var(text.substr(open + 1, close - open - 1)).add();
            at = close + 1;
        }
        a.push(1).var("s").push("send").callMethod().pop();
    };
    auto flag = [](size_t i, const char* what) { return std::string(what) + std::to_string(i); };

    readyFrame(movie, name, setup);

    swf::Actions onConnect;
    onConnect.var("parts").push(0).getMember().push(1).var("s").push("send").callMethod().pop();

    swf::Actions onData;
    onData.push("handled").pushBool(false).setVariable();
    for (size_t i = 0; i < rules.size(); ++i) {
        const std::string skip = flag(i, "skip");
        onData.var(flag(i, "matched")).ifTrue(skip);
        const std::string hit = flag(i, "hit");
        for (const std::string& prefix : rules[i].prefixes) {
            onData.push(prefix).push(1).var("d").push("indexOf").callMethod().push(0).equals().ifTrue(hit);
        }
        onData.jump(skip);
        onData.label(hit);
        onData.push(flag(i, "matched")).pushBool(true).setVariable();
        onData.push("handled").pushBool(true).setVariable();
        if (rules[i].delayTicks > 0) {
            onData.push(flag(i, "due")).var("ticks").push(rules[i].delayTicks).add().setVariable();
        } else {
            for (const std::string& reply : rules[i].replies) send(onData, reply);
        }
        onData.label(skip);
    }
    onData.var("handled").ifTrue("end");
    send(onData, "game state received complete");
    onData.label("end");

    swf::Actions tick;
    tick.append(everyTick);
    tick.push("ticks").var("ticks").push(1).add().setVariable();
    for (size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].delayTicks <= 0) continue;
        const std::string later = flag(i, "later");
        tick.var(flag(i, "sent")).ifTrue(later);
        tick.var(flag(i, "due")).pushUndefined().equals().ifTrue(later);
        tick.var("ticks").var(flag(i, "due")).less().ifTrue(later);
        tick.push(flag(i, "sent")).pushBool(true).setVariable();
        for (const std::string& reply : rules[i].replies) send(tick, reply);
        tick.label(later);
    }
    tick.var("started").ifTrue("end");
    tick.var("m_sInternalState").pushUndefined().equals().ifTrue("end");
    tick.push("started").pushBool(true).setVariable();
    tick.push("ticks").push(0).setVariable();
    openLink(tick, onConnect, onData);
    tick.label("end");
    movie.doAction(tick);
    movie.showFrame();
    return movie;
}

// siteMovie for ActionScript 3 (SWF 9 and later), with rules that answer at once and texts
// without "{v}" parts. Its document class, made when the movie starts (`callback` names the
// callback):
//
//   public class SiteMovie extends MovieClip {
//       public function SiteMovie() {
//           var take = function (n, v) {
//               if (n == "m_sInternalState" && !s) {
//                   var parts = v.split(" ");
//                   id = parts.shift();
//                   s = new XMLSocket();
//                   s.addEventListener("connect", function (e) { s.send(id); });
//                   s.addEventListener("data", onData);   // the rules, as siteMovie's
//                   s.connect("127.0.0.1", int(parts.shift()));
//               }
//               return true;
//           };
//           ExternalInterface.addCallback("SetVariable", take);
//           var early = loaderInfo.parameters.m_sInternalState;
//           if (early) take.call(null, "m_sInternalState", early);
//           fscommand("movie", "<name> ready complete");
//       }
//   }
inline swf::Movie as3SiteMovie(const std::string& name, swf::Rgb fill, const std::vector<Rule>& rules,
                               int w = 800, int h = 600, int version = 9,
                               const std::string& callback = "SetVariable") {
    swf::Movie movie(w, h, version, 30);
    movie.setBackground({0x10, 0x10, 0x10});
    movie.placeBox({0, 0, w, h}, fill);

    swf::abc::File abc;
    auto send = [](swf::abc::Code& c, const std::string& text) {
        c.getLex("s").pushString(text).callPropVoid("send", 1);
    };
    auto flag = [](size_t i) { return "matched" + std::to_string(i); };

    swf::abc::Code onConnect(abc);  // (e)
    onConnect.getLex("s").getLex("id").callPropVoid("send", 1).returnVoid();

    swf::abc::Code onData(abc);  // (e); d in register 2
    onData.getLocal(1).getProperty("data").setLocal(2);
    for (size_t i = 0; i < rules.size(); ++i) {
        const std::string skip = "skip" + std::to_string(i), hit = "hit" + std::to_string(i);
        onData.getLex(flag(i)).ifTrue(skip);
        for (const std::string& prefix : rules[i].prefixes)
            onData.getLocal(2).pushString(prefix).callProperty("indexOf", 1).pushByte(0).ifEqual(hit);
        onData.jump(skip);
        onData.label(hit);
        onData.findProperty(flag(i)).pushTrue().setProperty(flag(i));
        for (const std::string& reply : rules[i].replies) send(onData, reply);
        onData.returnVoid();
        onData.label(skip);
    }
    send(onData, "game state received complete");
    onData.returnVoid();

    swf::abc::Code setVariable(abc);  // (n, v); parts in register 3
    setVariable.getLocal(1).pushString("m_sInternalState").ifNotEqual("taken");
    setVariable.getLex("s").ifTrue("taken");
    setVariable.getLocal(2).pushString(" ").callProperty("split", 1).setLocal(3);
    setVariable.findProperty("id").getLocal(3).callProperty("shift", 0).setProperty("id");
    setVariable.findProperty("s")
        .findPropStrict("flash.net.XMLSocket")
        .constructProp("flash.net.XMLSocket", 0)
        .setProperty("s");
    setVariable.getLex("s").pushString("connect").newFunction(abc.method(1, onConnect));
    setVariable.callPropVoid("addEventListener", 2);
    setVariable.getLex("s").pushString("data").newFunction(abc.method(1, onData));
    setVariable.callPropVoid("addEventListener", 2);
    setVariable.getLex("s").pushString("127.0.0.1").getLocal(3).callProperty("shift", 0).convertInt();
    setVariable.callPropVoid("connect", 2);
    setVariable.label("taken");
    // The answer tells the page that the callback was there.
    setVariable.pushTrue().returnValue();

    // The document class's constructor: (); the callback in register 1.
    swf::abc::Code construct(abc);
    construct.getLocal(0).constructSuper(0);
    construct.newFunction(abc.method(2, setVariable)).setLocal(1);
    construct.getLex("flash.external.ExternalInterface").pushString(callback).getLocal(1);
    construct.callPropVoid("addCallback", 2);
    // A variable set before the movie started comes among its load parameters.
    construct.getLocal(0).getProperty("loaderInfo").getProperty("parameters").getProperty("m_sInternalState");
    construct.dup().setLocal(2).ifFalse("ready");
    construct.getLocal(1).pushNull().pushString("m_sInternalState").getLocal(2).callPropVoid("call", 3);
    construct.label("ready");
    construct.findPropStrict("flash.system.fscommand")
        .pushString("movie")
        .pushString(name + " ready complete");
    construct.callPropVoid("flash.system.fscommand", 2);
    construct.returnVoid();
    swf::abc::Code classInit(abc);
    classInit.returnVoid();
    const uint32_t siteMovie = abc.addClass("SiteMovie", "flash.display.MovieClip", abc.method(0, construct),
                                            abc.method(0, classInit));

    swf::abc::Code init(abc);  // SiteMovie = class extends MovieClip
    init.getLocal(0).pushScope();
    init.getLocal(0).getLex("flash.display.MovieClip").newClass(siteMovie).initProperty("SiteMovie");
    init.returnVoid();

    std::vector<std::string> variables{"s", "id"};
    for (size_t i = 0; i < rules.size(); ++i) variables.push_back(flag(i));
    abc.script(abc.method(0, init), variables, {"SiteMovie"});
    movie.doAbc(abc.bytes());
    movie.documentClass("SiteMovie");
    movie.showFrame();
    return movie;
}

// flash.external.ExternalInterface.addCallback("SetVariable", null, function (n, v) { _root[n] = v; }):
// a callback of the movie's own, answering nothing, as the sandbox's movies register.
inline swf::Actions ownSetVariableCallback() {
    swf::Actions set;
    set.var("_root").var("n").var("v").setMember();
    swf::Actions a;
    a.defineFunction("", {"n", "v"}, set);
    a.pushNull().push("SetVariable").push(3);
    a.var("flash").push("external").getMember().push("ExternalInterface").getMember();
    a.push("addCallback").callMethod().pop();
    return a;
}

// Actions for a site movie's every tick: once its first rule has matched (it is linked), it sends
// "game state quality <_quality>" each time the movie's quality, as the engine has it, changes.
inline swf::Actions qualityReport() {
    swf::Actions a;
    a.var("matched0").not_().ifTrue("quality_same");
    a.var("_quality").var("quality_sent").equals().ifTrue("quality_same");
    a.push("quality_sent").var("_quality").setVariable();
    a.push("game state quality ").var("_quality").add().push(1).var("s").push("send").callMethod().pop();
    a.label("quality_same");
    return a;
}

// Sets the movie variable `name` to `prefix` followed by `chunk` repeated 2^doublings times,
// built at run time (a pushed text is at most 64 KiB).
inline swf::Actions longText(const std::string& name, const std::string& prefix, const std::string& chunk,
                             int doublings) {
    swf::Actions a;
    a.push(name).push(chunk).setVariable();
    for (int i = 0; i < doublings; ++i) a.push(name).var(name).var(name).add().setVariable();
    a.push(name).push(prefix).var(name).add().setVariable();
    return a;
}

inline std::string longTextValue(const std::string& prefix, const std::string& chunk, int doublings) {
    std::string s = chunk;
    for (int i = 0; i < doublings; ++i) s += s;
    return prefix + s;
}

}  // namespace enginetest
