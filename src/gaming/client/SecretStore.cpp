#include "gaming/client/SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <mutex>

#ifdef GC_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace gaming::client {

namespace {
std::mutex overrideLock;
std::optional<bool> availableOverride;

#ifdef GC_HAVE_KEYCHAIN
constexpr int JOB_TIMEOUT_MS = 5000;

// Runs one job to its end (or the time-out) on the calling thread.
bool runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(JOB_TIMEOUT_MS, &loop, &QEventLoop::quit);
    job.start();
    if (!finished) loop.exec();
    return finished;
}

bool probe() {
    // Without a session bus there is no secret service to ask.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    QKeychain::ReadPasswordJob job(QString::fromUtf8(SecretStore::SERVICE));
    job.setKey(QStringLiteral("probe"));
    if (!runJob(job)) return false;
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}
#endif
}  // namespace

void SecretStore::setAvailableForTests(std::optional<bool> available) {
    std::lock_guard g(overrideLock);
    availableOverride = available;
}

bool SecretStore::isAvailable() {
    {
        std::lock_guard g(overrideLock);
        if (availableOverride) return *availableOverride;
    }
#ifdef GC_HAVE_KEYCHAIN
    static const bool available = probe();
    return available;
#else
    return false;
#endif
}

std::optional<std::string> SecretStore::read(const std::string& key) {
    if (!isAvailable()) return std::nullopt;
#ifdef GC_HAVE_KEYCHAIN
    QKeychain::ReadPasswordJob job(QString::fromUtf8(SERVICE));
    job.setKey(QString::fromStdString(key));
    if (!runJob(job) || job.error() != QKeychain::NoError) return std::nullopt;
    return job.textData().toStdString();
#else
    return std::nullopt;
#endif
}

bool SecretStore::write(const std::string& key, const std::string& secret) {
    if (!isAvailable()) return false;
#ifdef GC_HAVE_KEYCHAIN
    QKeychain::WritePasswordJob job(QString::fromUtf8(SERVICE));
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(secret));
    return runJob(job) && job.error() == QKeychain::NoError;
#else
    (void)key;
    (void)secret;
    return false;
#endif
}

bool SecretStore::remove(const std::string& key) {
    if (!isAvailable()) return false;
#ifdef GC_HAVE_KEYCHAIN
    QKeychain::DeletePasswordJob job(QString::fromUtf8(SERVICE));
    job.setKey(QString::fromStdString(key));
    return runJob(job) && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
#else
    (void)key;
    return false;
#endif
}

}  // namespace gaming::client
