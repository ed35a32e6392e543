/*
 * Hosts one control in a widget: the constructor creates it through the registry, embeds its view
 * and connects a sink for its notifications. The sink accepts calls from any thread and queues
 * them to the site, whose event loop then hands them to the listeners registered for that dispatch
 * id. Focus takes a shorter path, straight from Qt to the focus listeners. Sink and site share a
 * raw pointer guarded by the sink's mutex, which the destructor clears.
 */
#include "gaming/client/platform/ole/OleControlSite.h"

#include <QMetaObject>
#include <QVBoxLayout>
#include <mutex>

#include "gaming/client/platform/ole/ControlRegistry.h"
#include "gaming/client/platform/ole/OleFrame.h"

namespace gaming::client::ole {

// Carries notifications from any thread to the site on the UI thread. The
// site detaches it in its destructor; a notification that arrives later is
// dropped, and one already queued is dropped by the event loop together with
// the site.
class OleControlSite::Sink : public OleControlEvents {
public:
    explicit Sink(OleControlSite* site) : site_(site) {}

    void detach() {
        std::lock_guard<std::mutex> g(lock_);
        site_ = nullptr;
    }

    void controlEvent(int32_t dispId, std::vector<Variant> args) override {
        // Held until the call is queued, so that detach() cannot return, and the site cannot be
        // destroyed, between the null check and the post.
        std::lock_guard<std::mutex> g(lock_);
        if (!site_) return;
        OleControlSite* site = site_;
        OleEvent e{dispId, std::move(args)};
        QMetaObject::invokeMethod(
            site, [site, e]() { site->deliverEvent(e); }, Qt::QueuedConnection);
    }

    void propertyChange(int32_t dispId, bool request) override {
        std::lock_guard<std::mutex> g(lock_);
        if (!site_) return;
        OleControlSite* site = site_;
        // The two flags are opposites: a request (true) becomes changed = false.
        OlePropertyChange c{dispId, !request};
        QMetaObject::invokeMethod(
            site, [site, c]() { site->deliverPropertyChange(c); }, Qt::QueuedConnection);
    }

private:
    std::mutex lock_;
    OleControlSite* site_;
};

OleControlSite::OleControlSite(OleFrame* frame, int style, const std::string& progId)
    : QWidget(frame), progId_(progId), style_(style) {
    // Throws before the sink exists, so a failed creation leaves nothing connected.
    control_ = ControlRegistry::getInstance().create(progId);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = control_->createView(this);
    if (view_) {
        // Focus meant for the view goes to the site instead, which is what makes focusInEvent()
        // run and tell the focus listeners.
        view_->setFocusProxy(this);
        layout->addWidget(view_);
    }
    if (frame && frame->layout()) frame->layout()->addWidget(this);
    sink_ = std::make_shared<Sink>(this);
    control_->setEventSink(sink_);
}

OleControlSite::~OleControlSite() {
    // Detaching comes first: it waits for a notification in progress on another thread and stops
    // later ones. The control may outlive the site through getControl(), so its sink is cleared as
    // well.
    sink_->detach();
    control_->setEventSink({});
}

std::shared_ptr<Dispatch> OleControlSite::getControlDispatch() const {
    return control_->getDispatch();
}

HResult OleControlSite::doVerb(int32_t verb) {
    return control_->doVerb(verb);
}

void OleControlSite::deactivateInPlaceClient() {
    control_->deactivateInPlace();
}

void OleControlSite::addEventListener(int32_t eventId, std::function<void(const OleEvent&)> listener) {
    eventListeners_.emplace(eventId, std::move(listener));
}

void OleControlSite::addPropertyListener(int32_t dispId,
                                         std::function<void(const OlePropertyChange&)> listener) {
    propertyListeners_.emplace(dispId, std::move(listener));
}

void OleControlSite::addFocusListener(std::function<void()> listener) {
    focusListeners_.push_back(std::move(listener));
}

void OleControlSite::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Iterates over a copy, because a listener that adds another could reallocate the vector
    // during the loop.
    auto listeners = focusListeners_;
    for (auto& l : listeners) l();
}

void OleControlSite::deliverEvent(const OleEvent& event) {
    auto range = eventListeners_.equal_range(event.type);
    std::vector<std::function<void(const OleEvent&)>> listeners;
    // Entries with the same id come out in the order they were added. A listener added during
    // delivery first hears the next event.
    for (auto it = range.first; it != range.second; ++it) listeners.push_back(it->second);
    for (auto& l : listeners) l(event);
}

void OleControlSite::deliverPropertyChange(const OlePropertyChange& change) {
    auto range = propertyListeners_.equal_range(change.dispId);
    std::vector<std::function<void(const OlePropertyChange&)>> listeners;
    for (auto it = range.first; it != range.second; ++it) listeners.push_back(it->second);
    for (auto& l : listeners) l(change);
}

}  // namespace gaming::client::ole
