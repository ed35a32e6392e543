/*
 * Wraps the movie player's OLE control in a Qt widget and turns plain C++ calls into automation
 * calls on it. The constructors share build(), which nests frame, control site and automation
 * object, then registers the callbacks that carry the control's events outward. Property accessors
 * and playback methods funnel into a few private helpers; these take objectLock_, ask object() for
 * the automation object and fall back to a default when there is none. activate() works only after
 * build() has finished, and dispose() ends the player's useful life before Qt deletes the widget.
 */
#include "gaming/client/flashplayer/FlashPlayer.h"

#include <QThread>
#include <QVBoxLayout>
#include <stdexcept>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/flashplayer/FlashOleControlSite.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/platform/ole/OleFrame.h"

namespace gaming::client {

using namespace ole;

// An OleError from build() leaves the constructor, so ~FlashPlayer() does not run; the QWidget
// base destructor still deletes the child widgets made so far.
FlashPlayer::FlashPlayer(QWidget* parent, int style, std::shared_ptr<FlashPlayerListener> listener)
    : QWidget(parent) {
    build(style, std::move(listener));
}

// With no listener the weak pointer stays empty, so focus, ready-state, progress and FSCommand
// events are dropped. A not-played handler still works, as it is stored separately.
FlashPlayer::FlashPlayer(QWidget* parent, int style) : QWidget(parent) {
    build(style, nullptr);
}

FlashPlayer::FlashPlayer(QWidget* parent) : QWidget(parent) {
    build(NO_BACKGROUND, nullptr);
}

// The order is fixed: the site needs the frame, the automation object needs the site's dispatch
// interface, and created_ is raised only when all three exist. Until then activate() refuses and
// the property and method helpers return their defaults.
void FlashPlayer::build(int style, std::shared_ptr<FlashPlayerListener> flashListener) {
    // The toolkit's no-background bit is always added to the caller's style.
    style_ = style | NO_BACKGROUND;
    // Set whatever style was passed; style_ only records the bits for getStyle().
    setAttribute(Qt::WA_NoSystemBackground);
    // A right-button press over the movie must not open the player's own menu.
    ClientDisplay::setMovieHost(this);
    created_ = false;
    activated_ = false;
    // Only a weak reference is kept, so the caller must hold its own shared pointer. Once the last
    // one is gone, events stop arriving without any error.
    flashListener_ = flashListener;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    oleFrame_ = new OleFrame(this, 0);
    // Adding the frame to the layout makes it a child of this widget, so Qt deletes it along with
    // the player.
    layout->addWidget(oleFrame_);
    oleControlSite_ = new FlashOleControlSite(oleFrame_, 0, PROG_ID);
    std::shared_ptr<Dispatch> dispatch = oleControlSite_->getControlDispatch();
    // Every property and method goes through this interface, so construction fails here instead of
    // leaving a player whose calls do nothing.
    if (!dispatch) throw OleError(OleError::Kind::NoAutomation, E_NOINTERFACE);
    {
        std::lock_guard<std::mutex> g(objectLock_);
        flashObject_ = std::make_shared<OleObject>(std::make_shared<OleAutomation>(dispatch), true);
    }
    // Raised before the callbacks are registered because the ready-state callback reads through
    // object(), which returns null while this is false.
    created_ = true;

    // The callbacks capture a bare this pointer, so the site must not fire them after the player
    // is gone. Those that notify the listener first lock the weak pointer into a local shared
    // pointer, which keeps the listener alive until the callback returns.
    oleControlSite_->addFocusListener([this] {
        if (auto l = this->listener()) l->onFocus();
    });
    // The notice supplies only its changed flag; the state itself is read back from the control.
    // The listener is called inside the try, so an OleError it throws is logged as well, whereas
    // the progress and FSCommand callbacks guard only the argument conversion.
    oleControlSite_->addPropertyListener(DISPID_ONREADYSTATECHANGE, [this](const OlePropertyChange& change) {
        if (!change.changed) return;
        auto l = this->listener();
        if (!l) return;
        try {
            int32_t state = getReadyState();
            l->onReadyStateChange(state);
        } catch (const OleError& e) {
            LogMgr::writeToLog("FlashPlayer ready state", e);
        }
    });
    oleControlSite_->addEventListener(DISPID_ONPROGRESS, [this](const OleEvent& event) {
        auto l = this->listener();
        // An event without arguments carries no percentage and is ignored.
        if (!l || event.arguments.empty()) return;
        int32_t percent;
        try {
            percent = OleObject::toInt(event.arguments[0]);
        } catch (const OleError& e) {
            LogMgr::writeToLog("FlashPlayer progress event", e);
            return;
        }
        l->onProgress(percent);
    });
    oleControlSite_->addEventListener(DISPID_FSCOMMAND, [this](const OleEvent& event) {
        auto l = this->listener();
        // Both the command and its argument text are required; an event with one argument is
        // dropped, and a third or later one is ignored.
        if (!l || event.arguments.size() < 2) return;
        std::string command, args;
        // Both strings are converted before the listener is called, so a failure on the second
        // does not deliver half a command.
        try {
            command = OleObject::toString(event.arguments[0]);
            args = OleObject::toString(event.arguments[1]);
        } catch (const OleError& e) {
            LogMgr::writeToLog("FlashPlayer FSCommand event", e);
            return;
        }
        l->onFSCommand(command, args);
    });
    // Goes to the handler from setNotPlayedHandler(), not to the listener. The reason is optional:
    // if it is absent or cannot be converted, the handler is still called, with an empty string.
    oleControlSite_->addEventListener(DISPID_ONNOTPLAYED, [this](const OleEvent& event) {
        if (!notPlayedHandler_) return;
        std::string why;
        try {
            if (!event.arguments.empty()) why = OleObject::toString(event.arguments[0]);
        } catch (const OleError& e) {
            LogMgr::writeToLog("FlashPlayer not-played event", e);
        }
        notPlayedHandler_(why);
    });
}

FlashPlayer::~FlashPlayer() {
    // The hook runs while all members are still intact, so the owner can still query the player
    // from it. It must not throw, since destructors are noexcept by default.
    if (destroyHook_) destroyHook_();
    std::lock_guard<std::mutex> g(objectLock_);
    // After dispose() the pointer is already null and nothing is left to release here. In-place
    // deactivation belongs to dispose() and is not repeated.
    if (flashObject_) {
        flashObject_->dispose();
        flashObject_.reset();
    }
}

bool FlashPlayer::activate() {
    if (!created_ || disposed_) return false;
    // Only S_OK counts, so another success code such as S_FALSE also yields false. The stored
    // result later tells dispose() whether there is anything to deactivate.
    activated_ = oleControlSite_->doVerb(OLEIVERB_INPLACEACTIVATE) == S_OK;
    return activated_;
}

void FlashPlayer::dispose() {
    // Tested before the thread check, so a repeated call returns quietly from whichever thread it
    // comes.
    if (disposed_) return;
    // Throws before anything is changed, so the player stays usable and can still be disposed from
    // the widget's own thread.
    if (QThread::currentThread() != thread())
        throw std::logic_error("FlashPlayer disposed off the UI thread");
    // Deactivation comes first, while the automation object is still held.
    if (activated_) {
        oleControlSite_->deactivateInPlaceClient();
        activated_ = false;
    }
    {
        // Waits for an automation call running on another thread, because the helpers hold this
        // lock for the whole call. Callers that get the lock afterwards find null and return their
        // defaults.
        std::lock_guard<std::mutex> g(objectLock_);
        if (flashObject_) flashObject_->dispose();
        flashObject_.reset();
    }
    disposed_ = true;
    // deleteLater() only queues the deletion, so the widget is hidden now to keep it from staying
    // on screen until the event loop gets there.
    hide();
    deleteLater();
}

// The lock covers copying the pointer, not later use of it. A caller that keeps the result past
// dispose() holds an object that has already been disposed.
std::shared_ptr<OleObject> FlashPlayer::getOleObject() const {
    std::lock_guard<std::mutex> g(objectLock_);
    return flashObject_;
}

// Takes no lock itself: the caller must hold objectLock_. getOleObject() cannot stand in for it
// inside the helpers, because std::mutex is not recursive.
std::shared_ptr<OleObject> FlashPlayer::object() const {
    return created_ ? flashObject_ : nullptr;
}

// The lock is held across the automation call, not just the lookup, so dispose() cannot release
// the object halfway through. A result of 0 may therefore be the real value or mean there is no
// object. The bool and string variants work the same way, with false and an empty string.
int32_t FlashPlayer::intProp(int32_t id) const {
    std::lock_guard<std::mutex> g(objectLock_);
    auto o = object();
    return o ? o->getIntegerProperty(id) : 0;
}
bool FlashPlayer::boolProp(int32_t id) const {
    std::lock_guard<std::mutex> g(objectLock_);
    auto o = object();
    return o ? o->getBooleanProperty(id) : false;
}
std::string FlashPlayer::stringProp(int32_t id) const {
    std::lock_guard<std::mutex> g(objectLock_);
    auto o = object();
    return o ? o->getStringProperty(id) : std::string();
}
// Returns false when there is no object to write to; otherwise the result is whatever the
// automation object reports. The other two setters follow the same rule.
bool FlashPlayer::putInt(int32_t id, int32_t v) {
    std::lock_guard<std::mutex> g(objectLock_);
    auto o = object();
    return o ? o->setIntegerProperty(id, v) : false;
}
bool FlashPlayer::putBool(int32_t id, bool v) {
    std::lock_guard<std::mutex> g(objectLock_);
    auto o = object();
    return o ? o->setBooleanProperty(id, v) : false;
}
bool FlashPlayer::putString(int32_t id, const std::string& v) {
    std::lock_guard<std::mutex> g(objectLock_);
    auto o = object();
    return o ? o->setStringProperty(id, v) : false;
}
// Without an object the call is skipped silently, so commands sent after dispose() have no effect
// and raise no error.
void FlashPlayer::call(int32_t id, const std::vector<Variant>& args) {
    std::lock_guard<std::mutex> g(objectLock_);
    auto o = object();
    if (o) o->invokeNoReply(id, args);
}
// An empty optional covers both a missing object and an invoke that gave no result; the public
// methods turn it into their documented default.
std::optional<Variant> FlashPlayer::callWithResult(int32_t id, const std::vector<Variant>& args) const {
    std::lock_guard<std::mutex> g(objectLock_);
    auto o = object();
    if (!o) return std::nullopt;
    return o->invoke(id, args);
}

// Each accessor from here on binds one member id to the helper of the matching type. Ready state
// and total frames have no setter.
int32_t FlashPlayer::getAlignMode() const {
    return intProp(DISPID_ALIGNMODE);
}
bool FlashPlayer::setAlignMode(int32_t v) {
    return putInt(DISPID_ALIGNMODE, v);
}
int32_t FlashPlayer::getBackgroundColor() const {
    return intProp(DISPID_BACKGROUNDCOLOR);
}
bool FlashPlayer::setBackgroundColor(int32_t v) {
    return putInt(DISPID_BACKGROUNDCOLOR, v);
}
std::string FlashPlayer::getBase() const {
    return stringProp(DISPID_BASE);
}
bool FlashPlayer::setBase(const std::string& v) {
    return putString(DISPID_BASE, v);
}
std::string FlashPlayer::getBGColor() const {
    return stringProp(DISPID_BGCOLOR);
}
bool FlashPlayer::setBGColor(const std::string& v) {
    return putString(DISPID_BGCOLOR, v);
}
bool FlashPlayer::getDeviceFont() const {
    return boolProp(DISPID_DEVICEFONT);
}
bool FlashPlayer::setDeviceFont(bool v) {
    return putBool(DISPID_DEVICEFONT, v);
}
bool FlashPlayer::getEmbedMovie() const {
    return boolProp(DISPID_EMBEDMOVIE);
}
bool FlashPlayer::setEmbedMovie(bool v) {
    return putBool(DISPID_EMBEDMOVIE, v);
}
std::string FlashPlayer::getFlashVars() const {
    return stringProp(DISPID_FLASHVARS);
}
bool FlashPlayer::setFlashVars(const std::string& v) {
    return putString(DISPID_FLASHVARS, v);
}
int32_t FlashPlayer::getFrameNum() const {
    return intProp(DISPID_FRAMENUM);
}
bool FlashPlayer::setFrameNum(int32_t v) {
    return putInt(DISPID_FRAMENUM, v);
}
bool FlashPlayer::getLoop() const {
    return boolProp(DISPID_LOOP);
}
bool FlashPlayer::setLoop(bool v) {
    return putBool(DISPID_LOOP, v);
}
bool FlashPlayer::getMenuEnable() const {
    return boolProp(DISPID_MENU);
}
bool FlashPlayer::setMenuEnable(bool v) {
    return putBool(DISPID_MENU, v);
}
std::string FlashPlayer::getMovie() const {
    return stringProp(DISPID_MOVIE);
}
bool FlashPlayer::setMovie(const std::string& v) {
    return putString(DISPID_MOVIE, v);
}
bool FlashPlayer::getPlaying() const {
    return boolProp(DISPID_PLAYING);
}
bool FlashPlayer::setPlaying(bool v) {
    return putBool(DISPID_PLAYING, v);
}
int32_t FlashPlayer::getQuality() const {
    return intProp(DISPID_QUALITY);
}
bool FlashPlayer::setQuality(int32_t v) {
    return putInt(DISPID_QUALITY, v);
}
std::string FlashPlayer::getQuality2() const {
    return stringProp(DISPID_QUALITY2);
}
bool FlashPlayer::setQuality2(const std::string& v) {
    return putString(DISPID_QUALITY2, v);
}
int32_t FlashPlayer::getReadyState() const {
    return intProp(DISPID_READYSTATE);
}
std::string FlashPlayer::getSAlign() const {
    return stringProp(DISPID_SALIGN);
}
bool FlashPlayer::setSAlign(const std::string& v) {
    return putString(DISPID_SALIGN, v);
}
std::string FlashPlayer::getScale() const {
    return stringProp(DISPID_SCALE);
}
bool FlashPlayer::setScale(const std::string& v) {
    return putString(DISPID_SCALE, v);
}
int32_t FlashPlayer::getScaleMode() const {
    return intProp(DISPID_SCALEMODE);
}
bool FlashPlayer::setScaleMode(int32_t v) {
    return putInt(DISPID_SCALEMODE, v);
}
std::string FlashPlayer::getSWRemote() const {
    return stringProp(DISPID_SWREMOTE);
}
bool FlashPlayer::setSWRemote(const std::string& v) {
    return putString(DISPID_SWREMOTE, v);
}
int32_t FlashPlayer::getTotalFrames() const {
    return intProp(DISPID_TOTALFRAMES);
}
std::string FlashPlayer::getWMode() const {
    return stringProp(DISPID_WMODE);
}
bool FlashPlayer::setWMode(const std::string& v) {
    return putString(DISPID_WMODE, v);
}

void FlashPlayer::back() {
    call(DISPID_BACK, {});
}
void FlashPlayer::forward() {
    call(DISPID_FORWARD, {});
}
void FlashPlayer::play() {
    call(DISPID_PLAY, {});
}
void FlashPlayer::stop() {
    call(DISPID_STOP, {});
}
void FlashPlayer::rewind() {
    call(DISPID_REWIND, {});
}
void FlashPlayer::stopPlay() {
    call(DISPID_STOPPLAY, {});
}
void FlashPlayer::gotoFrame(int32_t frame) {
    call(DISPID_GOTOFRAME, {Variant::fromInt(frame)});
}
void FlashPlayer::zoom(int32_t factor) {
    call(DISPID_ZOOM, {Variant::fromInt(factor)});
}
void FlashPlayer::pan(int32_t x, int32_t y, int32_t mode) {
    call(DISPID_PAN, {Variant::fromInt(x), Variant::fromInt(y), Variant::fromInt(mode)});
}
void FlashPlayer::setZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Automation receives these by position, so the order left, top, right, bottom must be kept.
    call(DISPID_SETZOOMRECT,
         {Variant::fromInt(left), Variant::fromInt(top), Variant::fromInt(right), Variant::fromInt(bottom)});
}
void FlashPlayer::loadMovie(int32_t layer, const std::string& url) {
    call(DISPID_LOADMOVIE, {Variant::fromInt(layer), Variant::fromString(url)});
}
void FlashPlayer::setVariable(const std::string& name, const std::string& value) {
    call(DISPID_SETVARIABLE, {Variant::fromString(name), Variant::fromString(value)});
}
// The overloads taking a target use separate member ids and pass the target as first argument;
// play() without one goes to DISPID_PLAY, this one to DISPID_TPLAY.
void FlashPlayer::play(const std::string& target) {
    call(DISPID_TPLAY, {Variant::fromString(target)});
}
void FlashPlayer::stopPlay(const std::string& target) {
    call(DISPID_TSTOPPLAY, {Variant::fromString(target)});
}
void FlashPlayer::gotoFrame(const std::string& target, int32_t frame) {
    call(DISPID_TGOTOFRAME, {Variant::fromString(target), Variant::fromInt(frame)});
}
void FlashPlayer::gotoLabel(const std::string& target, const std::string& label) {
    call(DISPID_TGOTOLABEL, {Variant::fromString(target), Variant::fromString(label)});
}
void FlashPlayer::callFrame(const std::string& target, int32_t frame) {
    call(DISPID_TCALLFRAME, {Variant::fromString(target), Variant::fromInt(frame)});
}
void FlashPlayer::callLabel(const std::string& target, const std::string& label) {
    call(DISPID_TCALLLABEL, {Variant::fromString(target), Variant::fromString(label)});
}
void FlashPlayer::setProperty(const std::string& target, int32_t property, const std::string& value) {
    call(DISPID_TSETPROPERTY,
         {Variant::fromString(target), Variant::fromInt(property), Variant::fromString(value)});
}
void FlashPlayer::setPropertyNum(const std::string& target, int32_t property, double value) {
    // The value is narrowed to single precision before it is sent, so 0.1 arrives as roughly
    // 0.100000001.
    call(DISPID_TSETPROPERTYNUM, {Variant::fromString(target), Variant::fromInt(property),
                                  Variant::fromFloat(static_cast<float>(value))});
}

int32_t FlashPlayer::getCurrentFrame() const {
    auto r = callWithResult(DISPID_CURRENTFRAME, {});
    // The fallback covers only an empty result; a value that is present still has to pass the
    // conversion.
    return r ? OleObject::toInt(*r) : 0;
}
int32_t FlashPlayer::getCurrentFrame(const std::string& target) const {
    auto r = callWithResult(DISPID_TCURRENTFRAME, {Variant::fromString(target)});
    return r ? OleObject::toInt(*r) : 0;
}
std::string FlashPlayer::getCurrentLabel(const std::string& target) const {
    auto r = callWithResult(DISPID_TCURRENTLABEL, {Variant::fromString(target)});
    return r ? OleObject::toString(*r) : std::string();
}
int32_t FlashPlayer::getFlashVersion() const {
    auto r = callWithResult(DISPID_FLASHVERSION, {});
    return r ? OleObject::toInt(*r) : 0;
}
int32_t FlashPlayer::getPercentLoaded() const {
    auto r = callWithResult(DISPID_PERCENTLOADED, {});
    return r ? OleObject::toInt(*r) : 0;
}
std::string FlashPlayer::getProperty(const std::string& target, int32_t property) const {
    auto r = callWithResult(DISPID_TGETPROPERTY, {Variant::fromString(target), Variant::fromInt(property)});
    return r ? OleObject::toString(*r) : std::string();
}
double FlashPlayer::getPropertyNum(const std::string& target, int32_t property) const {
    auto r =
        callWithResult(DISPID_TGETPROPERTYNUM, {Variant::fromString(target), Variant::fromInt(property)});
    // Widening to double restores no digits: the value has only single precision.
    return r ? static_cast<double>(OleObject::toFloat(*r)) : 0.0;
}
std::string FlashPlayer::getVariable(const std::string& name) const {
    auto r = callWithResult(DISPID_GETVARIABLE, {Variant::fromString(name)});
    return r ? OleObject::toString(*r) : std::string();
}
bool FlashPlayer::isFrameLoaded(int32_t frame) const {
    auto r = callWithResult(DISPID_FRAMELOADED, {Variant::fromInt(frame)});
    return r ? OleObject::toBool(*r) : false;
}
// Asks the control through a method call, while getPlaying() reads a property under a different
// id.
bool FlashPlayer::isPlaying() const {
    auto r = callWithResult(DISPID_ISPLAYING, {});
    return r ? OleObject::toBool(*r) : false;
}

int32_t FlashPlayer::getFlashMajorVersion() const {
    // The version packs major in the upper 16 bits and minor in the lower 16: 0x00090002 gives 9
    // here and 2 from getFlashMinorVersion(). The mask removes the sign bits that shifting a
    // negative value would bring in.
    return (getFlashVersion() >> 16) & 0xFFFF;
}
int32_t FlashPlayer::getFlashMinorVersion() const {
    return getFlashVersion() & 0xFFFF;
}
std::string FlashPlayer::getFlashVersionAsString() const {
    if (!created_) return std::string();
    // Read once so both halves come from the same answer; 0x000A0001 becomes "10.1". created_
    // stays true after dispose(), so a disposed player yields "0.0" and not an empty string.
    int32_t v = getFlashVersion();
    return std::to_string((v >> 16) & 0xFFFF) + "." + std::to_string(v & 0xFFFF);
}

}  // namespace gaming::client
