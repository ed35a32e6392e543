// Linked into every test program but the movie engine's (see gc_add_test). An engine case spends
// most of its time waiting for its own processes (the web engine, the virtual screen, the
// client) to get a processor, and the suite on few processors ends when the last of them does.
// Beside them, the other tests take the processor time that the engine's cases leave, rather
// than a share of the time those wait for. The programs a test starts inherit the priority.
#include <unistd.h>

namespace {
[[maybe_unused]] const int lowPriorityBesideTheEngine = ::nice(10);
}  // namespace
