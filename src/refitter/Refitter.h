#pragma once

namespace refitter {

// The external updater: waits for the client to end, puts every downloaded
// file in place and starts the client again.
class Refitter {
public:
    static int main(int argc, char** argv);
};

}  // namespace refitter
