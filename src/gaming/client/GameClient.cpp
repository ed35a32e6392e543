#include "gaming/client/GameClient.h"

#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

int GameClient::main(int, char**) {
    return 0;
}

void GameClient::writeExceptionFile(std::exception_ptr) {}

}  // namespace gaming::client
