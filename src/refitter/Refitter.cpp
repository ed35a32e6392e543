#include "refitter/Refitter.h"

namespace refitter {

int Refitter::main(int, char**) { return 0; }

}  // namespace refitter
