#include "gaming/client/GameClient.h"

int main(int argc, char** argv) {
    return gaming::client::GameClient::main(argc, argv);
}
