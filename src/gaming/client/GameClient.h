#pragma once

namespace gaming::client {

// The client hub.
class GameClient {
public:
    // The process entry point; the process always ends with exit code 0.
    static int main(int argc, char** argv);
};

}  // namespace gaming::client
