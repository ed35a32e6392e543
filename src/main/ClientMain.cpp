#include "gaming/client/GameClient.h"
#include "gaming/client/display/AllocatorSettings.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/platform/movie/EngineMovieRuntime.h"

// The movie engine's browser side runs in this process from libraries built without the
// sanitizers (the web engine and the font configuration it sets up); they keep allocations until
// the process ends, which a sanitized build's leak check would report as the client's own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

// The same libraries free some objects with a size other than the one they were made with, which
// the address checker would stop the process for.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

int main(int argc, char** argv) {
    gaming::client::applyAllocatorSettings();
    gaming::client::LogMgr::takeQtMessages(true);
    gaming::client::movie::EngineMovieRuntime::prepareProcess();
    const int code = gaming::client::GameClient::main(argc, argv);
    gaming::client::LogMgr::takeQtMessages(false);
    return code;
}
