#include "gaming/client/framework/ExceptionFile.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/ClientThreadGroup.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/FileIO.h"

namespace gaming::client {

namespace {

constexpr size_t BLOCK = 8;

std::atomic<bool> writeDebug{false};

std::mutex& settingsLock() {
    static std::mutex m;
    return m;
}
// Empty until set: the user-data key of the client's settings applies.
std::string& keyText() {
    static std::string key;
    return key;
}
}  // namespace

// The installed provider and the lock its calls run under: removing it waits
// for a call that is running. Recursive: a provider that logs a warning may
// come back here on its own thread.
struct ExceptionFile::ContextProviderScope::Slot {
    std::recursive_mutex callLock;
    std::function<ExceptionReportContext()> provider;  // under callLock
};

namespace {

using ProviderSlot = ExceptionFile::ContextProviderScope::Slot;

// Under settingsLock.
std::shared_ptr<ProviderSlot>& contextProvider() {
    static std::shared_ptr<ProviderSlot> p;
    return p;
}

struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

std::string runCipher(const std::string& in, const std::string& key, bool encrypt, bool padding) {
    if (key.size() != 24) throw std::runtime_error("Invalid triple-DES key length");
    CipherCtx c;
    if (!c.ctx ||
        EVP_CipherInit_ex(c.ctx, EVP_des_ede3_ecb(), nullptr,
                          reinterpret_cast<const unsigned char*>(key.data()), nullptr, encrypt ? 1 : 0) != 1)
        throw std::runtime_error("Cannot set up the triple-DES cipher");
    EVP_CIPHER_CTX_set_padding(c.ctx, padding ? 1 : 0);
    std::string out(in.size() + 2 * BLOCK, '\0');
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(c.ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                         reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        throw std::runtime_error("Triple-DES cipher failed");
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

// The number of padding bytes that end `text` at `end` (a block boundary),
// or 0 when the bytes before `end` are no valid PKCS#5 padding.
size_t paddingBefore(const std::string& text, size_t end) {
    if (end < BLOCK) return 0;
    auto k = static_cast<unsigned char>(text[end - 1]);
    if (k < 1 || k > BLOCK) return 0;
    for (size_t i = end - k; i < end; ++i)
        if (static_cast<unsigned char>(text[i]) != k) return 0;
    return k;
}

std::string lockKey(const std::string& fileName) {
    std::error_code ec;
    auto p = std::filesystem::absolute(fileName, ec);
    return ec ? fileName : p.lexically_normal().string();
}

}  // namespace

void ExceptionFile::setWriteDebug(bool on) {
    writeDebug.store(on);
}
bool ExceptionFile::isWriteDebug() {
    return writeDebug.load();
}

void ExceptionFile::setKey(const std::string& key) {
    std::lock_guard g(settingsLock());
    keyText() = key;
}
std::string ExceptionFile::getKey() {
    {
        std::lock_guard g(settingsLock());
        if (!keyText().empty()) return keyText();
    }
    return ClientSettings::userKeyText();
}

void ExceptionFile::setContextProvider(std::function<ExceptionReportContext()> provider) {
    std::shared_ptr<ProviderSlot> slot;
    if (provider) {
        slot = std::make_shared<ProviderSlot>();
        slot->provider = std::move(provider);
    }
    std::lock_guard g(settingsLock());
    contextProvider() = std::move(slot);
}

ExceptionFile::ContextProviderScope::ContextProviderScope(std::function<ExceptionReportContext()> provider)
    : slot(std::make_shared<Slot>()) {
    slot->provider = std::move(provider);
    std::lock_guard g(settingsLock());
    contextProvider() = slot;
}

ExceptionFile::ContextProviderScope::~ContextProviderScope() {
    {
        std::lock_guard g(settingsLock());
        if (contextProvider() == slot) contextProvider().reset();
    }
    // A report that took the provider before it was removed finishes first.
    std::lock_guard call(slot->callLock);
    slot->provider = nullptr;
}

std::mutex& ExceptionFile::lockFor(const std::string& fileName) {
    static std::mutex mapLock;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard g(mapLock);
    auto& slot = locks[lockKey(fileName)];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

std::string ExceptionFile::encipher(const std::string& text, const std::string& key) {
    return runCipher(text, key, true, true);
}

std::string ExceptionFile::decipherReports(const std::string& bytes, const std::string& key) {
    std::string whole = bytes.substr(0, bytes.size() - bytes.size() % BLOCK);
    if (whole.empty()) return {};
    std::string plain = runCipher(whole, key, false, false);
    // Each report was padded on its own. A report ends with an empty line, so
    // a block boundary that follows CR LF CR LF and valid padding is the end
    // of one report: its padding is dropped there and at the end of the file.
    std::string out;
    out.reserve(plain.size());
    size_t start = 0;
    for (size_t end = BLOCK; end <= plain.size(); end += BLOCK) {
        size_t k = paddingBefore(plain, end);
        if (k == 0) continue;
        size_t textEnd = end - k;
        bool last = end == plain.size();
        bool reportEnd = textEnd >= 4 && plain.compare(textEnd - 4, 4, "\r\n\r\n") == 0;
        if (!last && !reportEnd) continue;
        out.append(plain, start, textEnd - start);
        start = end;
    }
    out.append(plain, start, std::string::npos);
    return out;
}

std::string ExceptionFile::normaliseLines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find_first_of("\r\n", i);
        if (j == std::string::npos) {
            out.append(text, i, std::string::npos);
            out += "\r\n";
            break;
        }
        out.append(text, i, j - i);
        out += "\r\n";
        i = (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ? j + 2 : j + 1;
    }
    return out;
}

bool ExceptionFile::writeText(const std::string& fileName, const std::string& text, bool append) {
    std::string cipher = encipher(text, getKey());
    std::lock_guard inProcess(lockFor(fileName));
    // The sender renames the crash file away under the same locks; a file
    // opened just before that rename is noticed and opened again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A link planted under the file's name is never followed (its target would be cut, written
        // and narrowed), and only a plain file takes a report.
        int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        auto closer = std::unique_ptr<int, void (*)(int*)>(&fd, [](int* f) { ::close(*f); });
        struct stat opened {
        }, named{};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
        if (::flock(fd, LOCK_EX) != 0) return false;
        if (::fstat(fd, &opened) != 0) return false;
        if (::lstat(fileName.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev)
            continue;
        // The mode given to open only holds for a new file: one an earlier version left readable to
        // others is narrowed before a report goes in.
        if ((opened.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) return false;
        off_t size = opened.st_size;
        // A report cut short by a killed process would shift every later
        // report off the block grid; cut the remnant so later ones stay readable.
        off_t keep = append ? size - size % static_cast<off_t>(BLOCK) : 0;
        if (keep != size && ::ftruncate(fd, keep) != 0) return false;
        if (::lseek(fd, keep, SEEK_SET) < 0) return false;
        return FileIO::writeAll(fd, cipher);
    }
    return false;
}

void ExceptionFile::writeReport(std::exception_ptr failure, const std::string& fileName,
                                bool append) noexcept {
    if (!isWriteDebug()) return;
    try {
        std::shared_ptr<ProviderSlot> slot;
        {
            std::lock_guard g(settingsLock());
            slot = contextProvider();
        }
        ExceptionReportContext context;
        std::unique_lock<std::recursive_mutex> call;
        if (slot) call = std::unique_lock(slot->callLock);
        if (slot && slot->provider) {
            try {
                context = slot->provider();
            } catch (...) {
                context = ExceptionReportContext{};
            }
        } else {
            // Before the hub exists the client's workers are still worth naming.
            for (const auto& thread : ClientThreadGroup::getDefault()->getActiveThreads())
                context.threadNames.push_back(thread->getName());
        }
        if (call) call.unlock();
        writeText(fileName, ExceptionReport::build(failure, context, std::chrono::system_clock::now()),
                  append);
    } catch (...) {
        // A report that cannot be written is dropped.
    }
}

void ExceptionFile::installAsWarningWriter(const std::string& fileName) {
    LogMgr::setWarningWriter(
        [fileName](std::exception_ptr e, bool append) { writeReport(e, fileName, append); });
}

std::optional<std::string> ExceptionFile::read(const std::string& fileName) {
    const auto bytes = FileIO::readAll(fileName);
    if (!bytes) return std::nullopt;
    try {
        return normaliseLines(decipherReports(*bytes, getKey()));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace gaming::client
