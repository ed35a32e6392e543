#pragma once

#include <QByteArray>
#include <optional>
#include <string>

namespace gaming::client::movie {

// What the engine runtime needs to know of a SWF file before it hands it on.
class SwfFile {
public:
    // The SWF version of a file with a SWF signature ("FWS", "CWS" or "ZWS"); none otherwise.
    static std::optional<int> version(const QByteArray& data);

    // The oldest version whose movies can have variables set after they started: the page
    // reaches a running movie only through a callback the movie registered with its external
    // interface, which older movies do not have.
    static constexpr int FIRST_VERSION_WITH_CALLBACKS = 8;
    // The name of that callback.
    static constexpr const char* SET_VARIABLE_CALLBACK = "SetVariable";

    // The movie as the engine gets it: uncompressed, with an action at the start of its first
    // frame that registers SET_VARIABLE_CALLBACK (name, value), which sets the root variable
    // `name` to `value`. The movie's own actions run after it. Gives the data unchanged and
    // the reason in `why` when the movie cannot take the callback (older than version 8,
    // LZMA-compressed, damaged).
    static QByteArray withVariableCallback(const QByteArray& data, std::string* why);

    // The action that registers the callback, as the body of a DoAction tag.
    static QByteArray variableCallbackAction();
};

}  // namespace gaming::client::movie
