/*
 * Declares the movie player widget together with the member ids and values its automation calls
 * use. Callers construct it, optionally set the destroy hook and not-played handler, call
 * activate(), and then use the typed properties and methods, which the private helpers translate
 * into calls by id. Events travel the other way, from the control site to a weakly held listener
 * or to the not-played handler. The state flags are atomic and the automation object has its own
 * mutex, while the remaining members have no protection of their own.
 */
#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "gaming/client/flashplayer/FlashPlayerListener.h"
#include "gaming/client/flashplayer/OleObject.h"

namespace gaming::client {

namespace ole {
// Forward declarations are enough here because the header only stores and returns pointers to
// these two types; code that calls into them needs their full headers.
class OleFrame;
}
class FlashOleControlSite;

// The host of one movie: a widget holding the movie player control in an
// in-place frame, driven through its automation interface, passing the
// control's FSCommand, progress, ready-state and focus notifications to one
// listener. Created, activated and disposed on the UI thread; setVariable
// may also come from a panel's worker thread.
class FlashPlayer : public QWidget {
    Q_OBJECT
public:
    // Style bit: the widget paints no background of its own.
    static constexpr int NO_BACKGROUND = 1 << 0;

    // Values reported by getReadyState() and passed to the listener's onReadyStateChange(). They
    // rise with loading progress, but 0 is also what getReadyState() returns when there is no
    // automation object.
    static constexpr int32_t READYSTATE_UNINITIALIZED = 0;
    static constexpr int32_t READYSTATE_LOADING = 1;
    static constexpr int32_t READYSTATE_LOADED = 2;
    static constexpr int32_t READYSTATE_INTERACTIVE = 3;
    static constexpr int32_t READYSTATE_COMPLETE = 4;

    // Numeric levels for setQuality(). QUALITY_LOW equals the fallback of getQuality(), so a 0
    // read from a disposed player does not mean low quality was chosen.
    static constexpr int32_t QUALITY_LOW = 0;
    static constexpr int32_t QUALITY_HIGH = 1;
    static constexpr int32_t QUALITY_AUTO_LOW = 2;
    static constexpr int32_t QUALITY_AUTO_HIGH = 3;

    // Text levels for setQuality2(), which writes a different member id from setQuality(). Medium
    // and best exist only in this form and have no number in the list above.
    static constexpr const char* QUALITY2_LOW = "low";
    static constexpr const char* QUALITY2_MEDIUM = "medium";
    static constexpr const char* QUALITY2_HIGH = "high";
    static constexpr const char* QUALITY2_BEST = "best";
    static constexpr const char* QUALITY2_AUTO_LOW = "autolow";
    static constexpr const char* QUALITY2_AUTO_HIGH = "autohigh";

    // Property numbers for the property argument of setProperty(), getProperty() and their Num
    // variants. They are sent to the control as they are, so they must not be renumbered.
    static constexpr int32_t PROP_X_POS = 0;
    static constexpr int32_t PROP_Y_POS = 1;
    static constexpr int32_t PROP_X_SCALE = 2;
    static constexpr int32_t PROP_Y_SCALE = 3;
    static constexpr int32_t PROP_CURRENT_FRAME = 4;
    static constexpr int32_t PROP_TOTAL_FRAMES = 5;
    static constexpr int32_t PROP_ALPHA = 6;
    static constexpr int32_t PROP_VISIBLE = 7;
    static constexpr int32_t PROP_WIDTH = 8;
    static constexpr int32_t PROP_HEIGHT = 9;
    static constexpr int32_t PROP_ROTATE = 10;
    static constexpr int32_t PROP_TARGET = 11;
    static constexpr int32_t PROP_FRAMES_LOADED = 12;
    static constexpr int32_t PROP_NAME = 13;
    static constexpr int32_t PROP_DROP_TARGET = 14;
    static constexpr int32_t PROP_URL = 15;
    static constexpr int32_t PROP_HIGH_QUALITY = 16;
    static constexpr int32_t PROP_FOCUS_RECT = 17;
    static constexpr int32_t PROP_SOUND_BUF_TIME = 18;

    // The name under which the control is looked up when build() creates its site; the control
    // must be registered on the machine under it.
    static constexpr const char* PROG_ID = "ShockwaveFlash.ShockwaveFlash";

    // Member ids of the control.
    static constexpr int32_t DISPID_READYSTATE = -525;
    // These ids are a contract with the control: calls are made by number, so a wrong value
    // reaches another member or fails at run time, with no help from the compiler.
    static constexpr int32_t DISPID_TOTALFRAMES = 124;
    static constexpr int32_t DISPID_PLAYING = 125;
    static constexpr int32_t DISPID_QUALITY = 105;
    static constexpr int32_t DISPID_SCALEMODE = 120;
    static constexpr int32_t DISPID_ALIGNMODE = 121;
    static constexpr int32_t DISPID_BACKGROUNDCOLOR = 123;
    static constexpr int32_t DISPID_LOOP = 106;
    static constexpr int32_t DISPID_MOVIE = 102;
    static constexpr int32_t DISPID_FRAMENUM = 107;
    static constexpr int32_t DISPID_SETZOOMRECT = 109;
    static constexpr int32_t DISPID_ZOOM = 118;
    static constexpr int32_t DISPID_PAN = 119;
    // The playback ids from here to DISPID_STOPPLAY are invoked with no arguments and no reply.
    static constexpr int32_t DISPID_PLAY = 112;
    static constexpr int32_t DISPID_STOP = 113;
    static constexpr int32_t DISPID_BACK = 114;
    static constexpr int32_t DISPID_FORWARD = 115;
    static constexpr int32_t DISPID_REWIND = 116;
    static constexpr int32_t DISPID_STOPPLAY = 126;
    static constexpr int32_t DISPID_GOTOFRAME = 127;
    static constexpr int32_t DISPID_CURRENTFRAME = 128;
    static constexpr int32_t DISPID_ISPLAYING = 129;
    static constexpr int32_t DISPID_PERCENTLOADED = 130;
    static constexpr int32_t DISPID_FRAMELOADED = 131;
    static constexpr int32_t DISPID_FLASHVERSION = 132;
    static constexpr int32_t DISPID_WMODE = 133;
    static constexpr int32_t DISPID_SALIGN = 134;
    static constexpr int32_t DISPID_MENU = 135;
    static constexpr int32_t DISPID_BASE = 136;
    static constexpr int32_t DISPID_SCALE = 137;
    static constexpr int32_t DISPID_DEVICEFONT = 138;
    static constexpr int32_t DISPID_EMBEDMOVIE = 139;
    static constexpr int32_t DISPID_BGCOLOR = 140;
    static constexpr int32_t DISPID_QUALITY2 = 141;
    static constexpr int32_t DISPID_LOADMOVIE = 142;
    // The ids with a T before the action address a named target inside the movie and expect its
    // name as first argument.
    static constexpr int32_t DISPID_TGOTOFRAME = 143;
    static constexpr int32_t DISPID_TGOTOLABEL = 144;
    static constexpr int32_t DISPID_TCURRENTFRAME = 145;
    static constexpr int32_t DISPID_TCURRENTLABEL = 146;
    static constexpr int32_t DISPID_TPLAY = 147;
    static constexpr int32_t DISPID_TSTOPPLAY = 148;
    static constexpr int32_t DISPID_SETVARIABLE = 151;
    static constexpr int32_t DISPID_GETVARIABLE = 152;
    static constexpr int32_t DISPID_TSETPROPERTY = 153;
    static constexpr int32_t DISPID_TGETPROPERTY = 154;
    static constexpr int32_t DISPID_TCALLFRAME = 155;
    static constexpr int32_t DISPID_TCALLLABEL = 156;
    // The Num pair carries the value as a float where DISPID_TSETPROPERTY and DISPID_TGETPROPERTY
    // carry it as text.
    static constexpr int32_t DISPID_TSETPROPERTYNUM = 157;
    static constexpr int32_t DISPID_TGETPROPERTYNUM = 158;
    static constexpr int32_t DISPID_SWREMOTE = 159;
    static constexpr int32_t DISPID_FLASHVARS = 170;
    // Used to register for ready-state changes; the state itself is read under DISPID_READYSTATE.
    static constexpr int32_t DISPID_ONREADYSTATECHANGE = -609;
    // Event ids, unlike the properties and methods above: build() registers callbacks for them and
    // they are not invoked.
    static constexpr int32_t DISPID_ONPROGRESS = 1958;
    static constexpr int32_t DISPID_FSCOMMAND = 150;
    // The client's own control's event: the loaded movie cannot be played (its argument says
    // why). The vendor's control has no such event; its id is none of the control's.
    static constexpr int32_t DISPID_ONNOTPLAYED = 0x4743;

    // Throws OleError when the control cannot be created or has no
    // automation interface. The listener is held weakly.
    FlashPlayer(QWidget* parent, int style, std::shared_ptr<FlashPlayerListener> listener);
    // Same construction and same exceptions as above, but without a listener; none can be attached
    // later.
    FlashPlayer(QWidget* parent, int style);
    explicit FlashPlayer(QWidget* parent);
    ~FlashPlayer() override;

    // Returns false without touching the control if the player is not created or already disposed.
    // Otherwise it tries in-place activation, and a failed attempt may be repeated.
    bool activate();
    bool isActivated() const { return activated_.load(); }
    // Remains true after dispose(), so test isDisposed() as well to learn whether the player can
    // still be used.
    bool isCreated() const { return created_.load(); }
    int getStyle() const { return style_; }
    // Deactivates, releases the automation object and destroys the widget
    // (deferred to the event loop); a second call does nothing. UI thread only.
    void dispose();
    bool isDisposed() const { return disposed_.load(); }
    // Runs first in the destructor (the owner forgets the player there).
    void setDestroyHook(std::function<void()> hook) { destroyHook_ = std::move(hook); }
    // Called (UI thread) when the loaded movie cannot be played and shows a placeholder.
    void setNotPlayedHandler(std::function<void(const std::string& why)> handler) {
        // Replaces any earlier handler, and an empty function turns the notice off. The member has
        // no lock, so set it on the UI thread, where the handler is called.
        notPlayedHandler_ = std::move(handler);
    }

    // Both pointers are borrowed: the caller must not delete them or keep them beyond the life of
    // the player.
    ole::OleFrame* getOleFrame() const { return oleFrame_; }
    FlashOleControlSite* getOleControlSite() const { return oleControlSite_; }
    // Null after dispose(). Calls made directly on the result bypass objectLock_, so the methods
    // of this class are the better route from a worker thread.
    std::shared_ptr<OleObject> getOleObject() const;

    // Properties.
    int32_t getAlignMode() const;
    // The setters return false when there is no automation object, so the result should be checked
    // if the player may have been disposed.
    bool setAlignMode(int32_t v);
    int32_t getBackgroundColor() const;
    bool setBackgroundColor(int32_t v);
    std::string getBase() const;
    bool setBase(const std::string& v);
    std::string getBGColor() const;
    bool setBGColor(const std::string& v);
    bool getDeviceFont() const;
    bool setDeviceFont(bool v);
    bool getEmbedMovie() const;
    bool setEmbedMovie(bool v);
    std::string getFlashVars() const;
    bool setFlashVars(const std::string& v);
    int32_t getFrameNum() const;
    bool setFrameNum(int32_t v);
    bool getLoop() const;
    bool setLoop(bool v);
    bool getMenuEnable() const;
    bool setMenuEnable(bool v);
    std::string getMovie() const;
    bool setMovie(const std::string& v);
    bool getPlaying() const;
    bool setPlaying(bool v);
    int32_t getQuality() const;
    bool setQuality(int32_t v);
    std::string getQuality2() const;
    bool setQuality2(const std::string& v);
    int32_t getReadyState() const;
    std::string getSAlign() const;
    bool setSAlign(const std::string& v);
    std::string getScale() const;
    bool setScale(const std::string& v);
    int32_t getScaleMode() const;
    bool setScaleMode(int32_t v);
    std::string getSWRemote() const;
    bool setSWRemote(const std::string& v);
    int32_t getTotalFrames() const;
    std::string getWMode() const;
    bool setWMode(const std::string& v);

    // Methods without a result; OleError (ActionNotPerformed) on failure.
    void back();
    void forward();
    void play();
    void stop();
    void rewind();
    void stopPlay();
    void gotoFrame(int32_t frame);
    void zoom(int32_t factor);
    void pan(int32_t x, int32_t y, int32_t mode);
    void setZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void loadMovie(int32_t layer, const std::string& url);
    void setVariable(const std::string& name, const std::string& value);
    void play(const std::string& target);
    void stopPlay(const std::string& target);
    void gotoFrame(const std::string& target, int32_t frame);
    void gotoLabel(const std::string& target, const std::string& label);
    void callFrame(const std::string& target, int32_t frame);
    void callLabel(const std::string& target, const std::string& label);
    void setProperty(const std::string& target, int32_t property, const std::string& value);
    void setPropertyNum(const std::string& target, int32_t property, double value);

    // Methods with a result; the last value below when the call fails.
    int32_t getCurrentFrame() const;                                             // 0
    // An empty result and a genuine frame 0 look the same to the caller.
    int32_t getCurrentFrame(const std::string& target) const;                    // 0
    std::string getCurrentLabel(const std::string& target) const;                // ""
    int32_t getFlashVersion() const;                                             // 0
    int32_t getPercentLoaded() const;                                            // 0
    std::string getProperty(const std::string& target, int32_t property) const;  // ""
    double getPropertyNum(const std::string& target, int32_t property) const;    // 0.0
    std::string getVariable(const std::string& name) const;                      // ""
    bool isFrameLoaded(int32_t frame) const;                                     // false
    bool isPlaying() const;                                                      // false

    // Both halves and the string are derived from getFlashVersion(), so each of these calls asks
    // the control again.
    int32_t getFlashMajorVersion() const;
    int32_t getFlashMinorVersion() const;
    std::string getFlashVersionAsString() const;

private:
    void build(int style, std::shared_ptr<FlashPlayerListener> listener);
    // Returns null when no listener was given or it has since been destroyed. Keep the result in a
    // local variable while using it, since that is what holds the listener alive.
    std::shared_ptr<FlashPlayerListener> listener() const { return flashListener_.lock(); }
    std::shared_ptr<OleObject> object() const;  // null when not created or disposed

    int32_t intProp(int32_t id) const;
    bool boolProp(int32_t id) const;
    std::string stringProp(int32_t id) const;
    bool putInt(int32_t id, int32_t v);
    bool putBool(int32_t id, bool v);
    bool putString(int32_t id, const std::string& v);
    void call(int32_t id, const std::vector<ole::Variant>& args);
    // Keeps "no result" apart from a real value, which the plain defaults of the public methods
    // cannot do.
    std::optional<ole::Variant> callWithResult(int32_t id, const std::vector<ole::Variant>& args) const;

    int style_ = 0;
    ole::OleFrame* oleFrame_ = nullptr;
    std::weak_ptr<FlashPlayerListener> flashListener_;
    FlashOleControlSite* oleControlSite_ = nullptr;
    // Mutable because const getters must lock it too.
    mutable std::mutex objectLock_;  // guards flashObject_ between the UI thread and a panel's worker
    std::shared_ptr<OleObject> flashObject_;
    // Goes up once at the end of a successful setup and is not lowered again; disposal is recorded
    // separately.
    std::atomic<bool> created_{false};
    std::atomic<bool> activated_{false};
    // Set once by dispose() and never cleared, so a player cannot be revived; a new one has to be
    // constructed.
    std::atomic<bool> disposed_{false};
    // May be empty, in which case the destructor skips it. With dispose() it runs only when the
    // deferred deletion takes place, not during the call itself.
    std::function<void()> destroyHook_;
    std::function<void(const std::string&)> notPlayedHandler_;
};

}  // namespace gaming::client
