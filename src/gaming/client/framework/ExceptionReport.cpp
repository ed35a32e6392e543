#include "gaming/client/framework/ExceptionReport.h"

#include <cxxabi.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "gaming/client/framework/Redactor.h"

namespace gaming::client {

namespace {

// The type name and message of the exception held in `failure`, and the
// exception nested in it (std::throw_with_nested), if any.
std::string describeOne(std::exception_ptr failure, std::exception_ptr* cause) {
    if (cause) *cause = nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::string type = ExceptionReport::typeName(typeid(e).name());
        if (cause) {
            if (auto* nested = dynamic_cast<const std::nested_exception*>(&e)) *cause = nested->nested_ptr();
        }
        // Exception texts may quote messages or movie texts: no secret
        // reaches a report.
        std::string what = Redactor::redact(e.what() ? e.what() : "");
        return what.empty() ? type : type + ": " + what;
    } catch (...) {
        std::type_info* t = abi::__cxa_current_exception_type();
        return t ? ExceptionReport::typeName(t->name()) : std::string("unknown exception");
    }
}

}  // namespace

std::string ExceptionReport::typeName(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string ExceptionReport::describe(std::exception_ptr failure) {
    if (!failure) return "null";
    return describeOne(failure, nullptr);
}

std::string ExceptionReport::formatTime(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&local, "%a %b %d %H:%M:%S %Z %Y");
    return out.str();
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GC_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GC_SANITIZED_ALLOCATOR 1
#endif
#endif

long long ExceptionReport::freeMemory() {
#ifdef GC_SANITIZED_ALLOCATOR
    // The sanitizers' allocators answer mallinfo2 unsafely while other threads allocate (and
    // reports are written from any thread): the address sanitizer's own answer races, and under
    // the thread sanitizer the C library's allocator, otherwise unused, is first set up by
    // whichever threads ask at once, which breaks it (a crash, or an abort at a thread's end).
    // The room left is the limit less what is resident.
    std::ifstream statm("/proc/self/statm");
    long long sizePages = 0, residentPages = 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!(statm >> sizePages >> residentPages) || pageSize <= 0) return -1;
    const long long max = maxMemory();
    return max < 0 ? -1 : std::max(0LL, max - residentPages * pageSize);
#else
    struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.fordblks);
#endif
}

long long ExceptionReport::maxMemory() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return static_cast<long long>(limit.rlim_cur);
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize : -1;
}

std::string ExceptionReport::build(std::exception_ptr failure, const ExceptionReportContext& context,
                                   std::chrono::system_clock::time_point when) {
    const char* nl = LINE_END;
    auto flag = [](bool b) { return b ? "true" : "false"; };
    std::string r;
    r += "Username: " + context.userName + nl;
    r += std::string("Connected: ") + flag(context.connected) + nl;
    r += std::string("Logged In: ") + flag(context.loggedIn) + nl;
    r += std::string("Logging In: ") + flag(context.loggingIn) + nl;
    r += "Num Open Games: " + std::to_string(context.openGames) + nl;
    r += "Free memory: " + std::to_string(freeMemory()) + nl;
    r += "Max memory: " + std::to_string(maxMemory()) + nl;
    r += std::string("Active threads: ") + nl;
    for (const auto& name : context.threadNames) r += "Thread: " + name + nl;
    r += "Occurred: " + formatTime(when) + nl;
    // The description, then the same again as the head of the trace, then each
    // nested cause. C++ keeps no stack of the throw site, so the trace holds
    // the descriptions only.
    std::exception_ptr cause;
    std::string head = failure ? describeOne(failure, &cause) : std::string("null");
    r += "Exception: " + head + nl;
    r += head + nl;
    for (int depth = 0; cause && depth < 32; ++depth) {
        std::exception_ptr next;
        r += "Caused by: " + describeOne(cause, &next) + nl;
        cause = next;
    }
    r += nl;
    return r;
}

}  // namespace gaming::client
