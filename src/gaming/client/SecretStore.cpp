/*
 * Keeps secrets in the desktop's store by running keychain jobs on one thread of its own. The
 * public methods first ask isAvailable, which probes the store once and remembers the answer.
 * Reads and confirmed writes go through runAndWait, which blocks on a future; the Later methods
 * start the same kind of job and leave only a logging callback behind. Built without the keychain
 * library, the store counts as unavailable unless a test overrides that, and even then it keeps
 * nothing.
 */
#include "gaming/client/SecretStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "gaming/client/framework/LogMgr.h"

#ifdef GC_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace gaming::client {

namespace {
std::mutex overrideLock;
std::optional<bool> availableOverride;

// Bounds a job on the store's thread; runAndWait adds one second, so a caller waits six seconds at
// the most for an outcome.
constexpr auto JOB_TIMEOUT = std::chrono::seconds(5);

// The store's thread and an object living in it, made on first use and kept
// to the end of the process (a detached service thread: nothing to join at
// exit, its event loop only ever waits).
class StoreThread {
public:
    static StoreThread& get() {
        // The pointer is never deleted, so no destructor runs at exit while the thread is still in
        // its event loop.
        static StoreThread* t = new StoreThread();
        return *t;
    }
    // Runs `job` on the store's thread.
    void post(std::function<void()> job) {
        // A queued call runs in the thread the context object lives in, and jobs posted before the
        // event loop is up wait for it.
        QMetaObject::invokeMethod(context, std::move(job), Qt::QueuedConnection);
    }

private:
    StoreThread() {
        thread = new QThread();
        thread->setObjectName(QStringLiteral("SecretStore"));
        context = new QObject();
        context->moveToThread(thread);
        thread->start();
    }
    QThread* thread;
    QObject* context;
};

#ifdef GC_HAVE_KEYCHAIN
enum class Kind { Read, Write, Remove };

// When finished is false no answer came in time, and error is only its default, so callers test
// finished first.
struct Outcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    std::string text;
};

// Starts one job on the store's thread; `report` gets the outcome there.
void startJob(Kind kind, const std::string& key, const std::string& secret,
              std::function<void(const Outcome&)> report) {
    // Key, secret and callback are captured by value, since the Later methods return before this
    // runs.
    StoreThread::get().post([kind, key, secret, report] {
        const QString service = QString::fromUtf8(SecretStore::SERVICE);
        QKeychain::Job* job = nullptr;
        if (kind == Kind::Read) job = new QKeychain::ReadPasswordJob(service);
        if (kind == Kind::Write) {
            auto* w = new QKeychain::WritePasswordJob(service);
            w->setTextData(QString::fromStdString(secret));
            job = w;
        }
        if (kind == Kind::Remove) job = new QKeychain::DeletePasswordJob(service);
        // finish still reads the error and text from the job, so the job must not delete itself;
        // finish disposes of it.
        job->setAutoDelete(false);
        // With no secure store to write to, the job fails instead of falling back to plain text
        // storage.
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        // Shared by the two copies of finish, the job's signal and the timer. Whichever comes
        // first reports; a second report would make the promise in runAndWait throw.
        auto ended = std::make_shared<bool>(false);
        auto finish = [job, ended, report, kind](bool finished) {
            if (*ended) return;
            *ended = true;
            Outcome o;
            o.finished = finished;
            if (finished) {
                o.error = job->error();
                if (kind == Kind::Read && o.error == QKeychain::NoError)
                    o.text = static_cast<QKeychain::ReadPasswordJob*>(job)->textData().toStdString();
            }
            report(o);
            // Deleted later because finish can be running inside the job's own signal.
            job->deleteLater();
        };
        QObject::connect(job, &QKeychain::Job::finished, job, [finish] { finish(true); });
        // The job is the timer's context object, so the timer does not fire once the job has been
        // deleted.
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(JOB_TIMEOUT), job,
                           [finish] { finish(false); });
        job->start();
    });
}

// Runs one job and waits for its outcome (the store's own time-out bounds
// the wait; the extra second covers the hand-over).
Outcome runAndWait(Kind kind, const std::string& key, const std::string& secret = {}) {
    // Shared with the callback, so a report that arrives after the wait was given up still finds a
    // live promise. Never call this on the store's thread: it would block the event loop its own
    // job needs.
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto result = promise->get_future();
    startJob(kind, key, secret, [promise](const Outcome& o) { promise->set_value(o); });
    if (result.wait_for(JOB_TIMEOUT + std::chrono::seconds(1)) != std::future_status::ready) return {};
    return result.get();
}

bool probe() {
    // Without a session bus there is no secret service to ask.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    Outcome o = runAndWait(Kind::Read, "probe");
    // A missing entry is as good as a found one here, since either shows that the store answered.
    return o.finished && (o.error == QKeychain::NoError || o.error == QKeychain::EntryNotFound);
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
    // The first caller waits for the probe and callers arriving meanwhile wait with it. The answer
    // then holds for the whole process, even if a service starts later.
    static const bool available = probe();
    return available;
#else
    return false;
#endif
}

SecretStore::ReadResult SecretStore::read(const std::string& key) {
    // Starts as Unreachable, which a time-out or an error other than a missing entry leaves in
    // place.
    ReadResult r;
    if (!isAvailable()) return r;
#ifdef GC_HAVE_KEYCHAIN
    Outcome o = runAndWait(Kind::Read, key);
    if (o.finished && o.error == QKeychain::NoError) {
        r.status = Status::Found;
        r.secret = o.text;
    } else if (o.finished && o.error == QKeychain::EntryNotFound) {
        r.status = Status::NotFound;
    }
#else
    (void)key;
#endif
    return r;
}

bool SecretStore::write(const std::string& key, const std::string& secret) {
    if (!isAvailable()) return false;
#ifdef GC_HAVE_KEYCHAIN
    Outcome o = runAndWait(Kind::Write, key, secret);
    return o.finished && o.error == QKeychain::NoError;
#else
    (void)key;
    (void)secret;
    return false;
#endif
}

void SecretStore::writeLater(const std::string& key, const std::string& secret) {
    if (!isAvailable()) return;
#ifdef GC_HAVE_KEYCHAIN
    startJob(Kind::Write, key, secret, [](const Outcome& o) {
        if (!o.finished || o.error != QKeychain::NoError)
            LogMgr::writeToLog(
                "The secret store did not keep the password; it will be asked for at the next start");
    });
#else
    (void)key;
    (void)secret;
#endif
}

void SecretStore::removeLater(const std::string& key) {
    if (!isAvailable()) return;
#ifdef GC_HAVE_KEYCHAIN
    startJob(Kind::Remove, key, {}, [](const Outcome& o) {
        // An entry that was not there counts as removed, so clearing a password that was never
        // stored logs nothing.
        if (!o.finished || (o.error != QKeychain::NoError && o.error != QKeychain::EntryNotFound))
            LogMgr::writeToLog("The secret store did not remove the password");
    });
#else
    (void)key;
#endif
}

}  // namespace gaming::client
