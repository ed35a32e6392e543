#include "gaming/client/GameClient.h"

namespace gaming::client {

int GameClient::main(int, char**) { return 0; }

}  // namespace gaming::client
