#include "gaming/client/GameClient.h"

// The movie engine's browser side runs in this process from libraries built without the
// sanitizers; it keeps allocations until the process ends, which a sanitized build's leak check
// would report as the client's own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n";
}

int main(int argc, char** argv) {
    return gaming::client::GameClient::main(argc, argv);
}
