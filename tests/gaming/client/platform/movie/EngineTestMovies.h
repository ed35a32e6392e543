#pragma once
// SWF movies that exercise the engine runtime the way the client's movies use the player: a
// ready report through fscommand, a wait for "m_sInternalState", a socket to the port that
// variable names, and texts both ways.

#include <string>

#include "support/swf/SwfWriter.h"

namespace enginetest {

// The colour that fills the linked movie, to find it on screen.
inline constexpr swf::Rgb LINKED_FILL{0xE0, 0x20, 0x30};

// A movie of size w x h filled with LINKED_FILL that:
//  - on its first frame reports "<name> ready complete" through fscommand("movie", ...), once;
//  - waits (polling each frame) for m_sInternalState = "<id> <port>", then reports it back
//    through fscommand("state", value), opens an XMLSocket to 127.0.0.1:<port> and sends <id>;
//  - answers every text T it receives with "echo:" + T, and reports "got" through fscommand.
inline swf::Movie linkedMovie(const std::string& name, int w = 400, int h = 300) {
    swf::Movie movie(w, h, 8, 30);
    movie.setBackground({0x10, 0x10, 0x10});
    movie.placeBox({0, 0, w, h}, LINKED_FILL);

    swf::Actions first;
    first.var("reported").ifTrue("skip");
    first.push("reported").pushBool(true).setVariable();
    first.fscommand("movie", name + " ready complete");
    first.label("skip");
    movie.doAction(first);
    movie.showFrame();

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
    // parts = m_sInternalState.split(" ")
    wait.push("parts").push(" ").push(1).var("m_sInternalState").push("split").callMethod().setVariable();
    wait.push("s").push(0).push("XMLSocket").newObject().setVariable();
    wait.var("s").push("onConnect").defineFunction("", {"ok"}, onConnect).setMember();
    wait.var("s").push("onData").defineFunction("", {"d"}, onData).setMember();
    wait.var("parts")
        .push(1)
        .getMember()
        .op(swf::Op::ToNumber)
        .push("127.0.0.1")
        .push(2)
        .var("s")
        .push("connect")
        .callMethod()
        .pop();
    wait.label("end");
    movie.doAction(wait);
    movie.showFrame();
    return movie;
}

}  // namespace enginetest
