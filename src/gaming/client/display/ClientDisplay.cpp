#include "gaming/client/display/ClientDisplay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <cstdint>

#include "gaming/client/display/AsyncProcessor.h"
#include "gaming/client/display/DisplayDisposedException.h"

namespace gaming::client {

namespace {
constexpr std::size_t MAX_KEPT_ROOM = 1 << 16;
constexpr std::size_t PREFETCH_AHEAD = 4;
}  // namespace

struct ClientDisplay::ProcessorRef {
    QPointer<AsyncProcessor> ptr;
    bool owned = false;  // created by the display itself, with no parent
};

ClientDisplay::ClientDisplay() : processor_(std::make_unique<ProcessorRef>()) {
    deferred_.reserve(64);
    spare_.reserve(64);
}

ClientDisplay::~ClientDisplay() {
    dispose();
}

ClientDisplay* ClientDisplay::getDefault() {
    // Never destroyed: workers may still post while the process ends.
    static ClientDisplay* display = new ClientDisplay();
    return display;
}

void ClientDisplay::asyncExec(std::shared_ptr<ClientRunnable> task) {
    if (disposed_.load()) throw DisplayDisposedException();
    postEvent(std::move(task));
}

void ClientDisplay::postEvent(std::shared_ptr<ClientRunnable> task) {
    std::lock_guard lock(lock_);
    if (disposed_.load()) return;
    // The receiver was destroyed with its window: nothing will be delivered.
    if (processorSet_ && !processor_->ptr) return;
    deferred_.push_back(std::move(task));
    wakeLocked();
}

void ClientDisplay::takeDeferred() {
    {
        std::lock_guard lock(lock_);
        wakePending_.store(false);
        wakeSeen_ = false;
        if (deferred_.empty()) return;
        // The spare list is empty; the lists trade places and the taken one
        // is emptied outside the lock.
        deferred_.swap(spare_);
    }
    if (head_ == queue_.size()) {
        queue_.clear();
        head_ = 0;
        queue_.swap(spare_);
    } else {
        for (auto& t : spare_) queue_.push_back(std::move(t));
        spare_.clear();
    }
}

std::vector<std::shared_ptr<ClientRunnable>> ClientDisplay::getDeferredEvents() {
    const std::size_t from = head_ == queue_.size() ? 0 : queue_.size();
    takeDeferred();
    return Tasks(queue_.begin() + static_cast<std::ptrdiff_t>(from), queue_.end());
}

std::size_t ClientDisplay::getDeferredCount() const {
    std::lock_guard lock(lock_);
    return deferred_.size();
}

bool ClientDisplay::isUIThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

namespace {
constexpr const char* movieHostProperty = "gcMovieHost";
}

void ClientDisplay::setMovieHost(QWidget* widget, bool host) {
    if (widget) widget->setProperty(movieHostProperty, host);
}

bool ClientDisplay::isMovieHost(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property(movieHostProperty).toBool()) return true;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
    }
    return false;
}

bool ClientDisplay::readAndDispatch() {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (!d || !QCoreApplication::instance()) return false;
    bool handled = d->processEvents(QEventLoop::AllEvents);
    // Outside any running QEventLoop, objects released with deleteLater() at
    // top level would otherwise never go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return handled;
}

void ClientDisplay::sleep() {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (d) d->processEvents(QEventLoop::WaitForMoreEvents);
}

void ClientDisplay::wake() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread())) d->wakeUp();
}

void ClientDisplay::deliverWaiting() {
    std::lock_guard lock(lock_);
    if (!deferred_.empty()) wakeLocked();
}

void ClientDisplay::dispose() {
    QPointer<AsyncProcessor> owned;
    {
        std::lock_guard lock(lock_);
        disposed_.store(true);
        deferred_.clear();
        if (processor_->owned) owned = processor_->ptr;
        processor_->ptr.clear();
        processorSet_ = true;
    }
    if (isUIThread()) {
        queue_.clear();
        head_ = 0;
    }
    if (owned) {
        if (owned->thread() == QThread::currentThread()) {
            delete owned.data();
        } else {
            owned->deleteLater();
        }
    }
}

AsyncProcessor* ClientDisplay::getProcessor() {
    std::lock_guard lock(lock_);
    return processor_->ptr.data();
}

void ClientDisplay::setProcessor(AsyncProcessor* processor) {
    std::lock_guard lock(lock_);
    if (disposed_.load()) return;
    processor_->ptr = processor;
    processor_->owned = false;
    processorSet_ = true;
    if (!deferred_.empty()) wakeLocked();
}

AsyncProcessor* ClientDisplay::ensureProcessorLocked() {
    if (processor_->ptr) return processor_->ptr.data();
    if (processorSet_) return nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    auto* p = new AsyncProcessor(this, nullptr);
    if (p->thread() != app->thread()) p->moveToThread(app->thread());
    processor_->ptr = p;
    processor_->owned = true;
    processorSet_ = true;
    return p;
}

void ClientDisplay::wakeLocked() {
    if (wakePending_.load()) return;
    AsyncProcessor* p = ensureProcessorLocked();
    if (!p) return;
    wakePending_.store(true);
    QCoreApplication::postEvent(p, new QEvent(static_cast<QEvent::Type>(AsyncProcessor::wakeEventType())));
}

void ClientDisplay::deliver() {
    takeDeferred();
    while (head_ < queue_.size()) {
        // A task's memory was last written by the thread that posted it: its
        // fetch (the object and the line after it, where a small task's
        // function object lies) is started a few tasks ahead, so that it
        // overlaps the work of the tasks before it.
        if (head_ + PREFETCH_AHEAD < queue_.size()) {
            if (const ClientRunnable* ahead = queue_[head_ + PREFETCH_AHEAD].get()) {
                const auto at = reinterpret_cast<std::uintptr_t>(ahead);
                __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
                __builtin_prefetch(reinterpret_cast<const void*>(at + 64), 1);
            }
        }
        std::shared_ptr<ClientRunnable> task = std::move(queue_[head_++]);
        if (head_ == queue_.size()) {
            // The room a burst took is kept for the next one, within reason.
            if (queue_.capacity() > MAX_KEPT_ROOM) {
                Tasks().swap(queue_);
            } else {
                queue_.clear();
            }
            head_ = 0;
        } else if (!wakeSeen_) {
            // Should this task run a nested loop (a modal dialog), that loop
            // delivers the rest of the batch.
            std::lock_guard lock(lock_);
            wakeLocked();
            wakeSeen_ = wakePending_.load();
        }
        AsyncProcessor::runTask(task);
        if (disposed_.load()) {
            queue_.clear();
            head_ = 0;
            break;
        }
    }
}

}  // namespace gaming::client
