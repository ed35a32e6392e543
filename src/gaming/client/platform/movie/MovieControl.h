#pragma once

#include <QPointer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "gaming/client/platform/movie/EngineModule.h"
#include "gaming/client/platform/movie/MovieRuntime.h"
#include "gaming/client/platform/ole/ControlRegistry.h"
#include "gaming/client/platform/ole/Dispatch.h"
#include "gaming/client/platform/ole/OleControl.h"

namespace gaming::client::movie {

class MoviePlaceholder;

// The movie-player control registered under the player's ProgID. It keeps
// the control's properties, answers its automation calls (a missing movie
// file fails the load), stores movie variables, raises its events to the
// site, and shows a placeholder: the movie's name where nothing draws the
// movie, its colour alone while the engine's view is on its way. The load's progress,
// ready state and frame count are what the runtime reported; calls that the
// engine has nothing for (frame navigation, zoom, reading a movie's variables
// or clips) fail while a movie plays in it. What plays a loaded movie is a
// runtime: the SWF engine (EngineMovieRuntime), a movie-runtime
// program (ExternalMovieRuntime) or one attached through setRuntimeFactory;
// without one (or for a runtime that leaves the load to the control) the
// control steps the ready state to complete with progress itself.
class MovieControl : public ole::OleControl,
                     public ole::Dispatch,
                     public EngineMovieControl,
                     public std::enable_shared_from_this<MovieControl> {
public:
    static constexpr const char* PROG_ID = "ShockwaveFlash.ShockwaveFlash";
    // Major version in the upper 16 bits, minor in the lower.
    static constexpr int32_t VERSION = (9 << 16) | 45;

    // Member ids of the control's automation interface.
    static constexpr int32_t ID_READYSTATE = -525;
    static constexpr int32_t ID_TOTALFRAMES = 124;
    static constexpr int32_t ID_PLAYING = 125;
    static constexpr int32_t ID_QUALITY = 105;
    static constexpr int32_t ID_SCALEMODE = 120;
    static constexpr int32_t ID_ALIGNMODE = 121;
    static constexpr int32_t ID_BACKGROUNDCOLOR = 123;
    static constexpr int32_t ID_LOOP = 106;
    static constexpr int32_t ID_MOVIE = 102;
    static constexpr int32_t ID_FRAMENUM = 107;
    static constexpr int32_t ID_WMODE = 133;
    static constexpr int32_t ID_SALIGN = 134;
    static constexpr int32_t ID_MENU = 135;
    static constexpr int32_t ID_BASE = 136;
    static constexpr int32_t ID_SCALE = 137;
    static constexpr int32_t ID_DEVICEFONT = 138;
    static constexpr int32_t ID_EMBEDMOVIE = 139;
    static constexpr int32_t ID_BGCOLOR = 140;
    static constexpr int32_t ID_QUALITY2 = 141;
    static constexpr int32_t ID_SWREMOTE = 159;
    static constexpr int32_t ID_FLASHVARS = 170;
    static constexpr int32_t ID_LOADMOVIE = 142;
    static constexpr int32_t ID_SETVARIABLE = 151;
    static constexpr int32_t ID_GETVARIABLE = 152;
    static constexpr int32_t ID_FLASHVERSION = 132;
    static constexpr int32_t ID_PERCENTLOADED = 130;
    static constexpr int32_t ID_SETZOOMRECT = 109;
    static constexpr int32_t ID_PLAY = 112;
    static constexpr int32_t ID_STOP = 113;
    static constexpr int32_t ID_BACK = 114;
    static constexpr int32_t ID_FORWARD = 115;
    static constexpr int32_t ID_REWIND = 116;
    static constexpr int32_t ID_ZOOM = 118;
    static constexpr int32_t ID_PAN = 119;
    static constexpr int32_t ID_STOPPLAY = 126;
    static constexpr int32_t ID_GOTOFRAME = 127;
    static constexpr int32_t ID_CURRENTFRAME = 128;
    static constexpr int32_t ID_ISPLAYING = 129;
    static constexpr int32_t ID_FRAMELOADED = 131;
    static constexpr int32_t ID_TGOTOFRAME = 143;
    static constexpr int32_t ID_TGOTOLABEL = 144;
    static constexpr int32_t ID_TCURRENTFRAME = 145;
    static constexpr int32_t ID_TCURRENTLABEL = 146;
    static constexpr int32_t ID_TPLAY = 147;
    static constexpr int32_t ID_TSTOPPLAY = 148;
    static constexpr int32_t ID_TSETPROPERTY = 153;
    static constexpr int32_t ID_TGETPROPERTY = 154;
    static constexpr int32_t ID_TCALLFRAME = 155;
    static constexpr int32_t ID_TCALLLABEL = 156;
    static constexpr int32_t ID_TSETPROPERTYNUM = 157;
    static constexpr int32_t ID_TGETPROPERTYNUM = 158;
    static constexpr int32_t EVENT_READYSTATECHANGE = -609;
    static constexpr int32_t EVENT_PROGRESS = 1958;
    static constexpr int32_t EVENT_FSCOMMAND = 150;
    // The control's own event, with the reason: the loaded movie shows the placeholder because
    // its runtime cannot play it (not because no runtime was wanted).
    static constexpr int32_t EVENT_NOTPLAYED = 0x4743;

    // Gets the control (to raise its events) and the movie file.
    using RuntimeFactory = std::function<std::shared_ptr<MovieRuntime>(std::weak_ptr<MovieControl> control,
                                                                       const std::string& moviePath)>;

    // The runtime given to every movie loaded from now on (none: inert).
    static void setRuntimeFactory(RuntimeFactory factory);
    // What plays every movie loaded while no runtime factory is set: a
    // movie-runtime program (ExternalMovieRuntime), "engine" (the SWF engine,
    // EngineMovieRuntime), "none" (the placeholder); empty: the engine when
    // its files are installed, else the placeholder.
    static void setExternalRuntime(std::string program);
    // The setting that names it when none was set in code.
    static constexpr const char* RUNTIME_SETTING = "movie.runtime";
    // Movies loaded now would play in the engine (no factory, the engine chosen or left to
    // its files, which are installed).
    static bool playsWithEngine();
    static void registerWith(ole::ControlRegistry& registry);

    MovieControl();
    ~MovieControl() override;

    // OleControl
    std::shared_ptr<ole::Dispatch> getDispatch() override;
    QWidget* createView(QWidget* site) override;
    ole::HResult doVerb(int32_t verb) override;
    void deactivateInPlace() override;
    void setEventSink(std::weak_ptr<ole::OleControlEvents> sink) override;

    // Dispatch
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return --refs_; }
    ole::HResult invoke(int32_t dispId, uint32_t lcid, uint16_t flags, const ole::DispParams& params,
                        ole::Variant* result) override;
    ole::HResult getIDsOfNames(const std::vector<std::string>& names, uint32_t lcid,
                               std::vector<int32_t>& ids) override;
    ole::HResult getTypeInfo(uint32_t index, uint32_t lcid, std::shared_ptr<ole::TypeInfo>& out) override;

    // What a movie raises; callable from any thread.
    void raiseFSCommand(const std::string& command, const std::string& args) override;
    void raiseProgress(int32_t percent) override;
    void setReadyState(int32_t state) override;
    void setTotalFrames(int32_t frames) override;

    // The control's area (UI thread); null before the site made it or after it went.
    QWidget* viewWidget() const override;
    // The properties that the engine has options for.
    PlayOptions playOptions() const override;
    // Goes on as without a runtime: steps the ready state of the loaded movie
    // to complete, as the placeholder does (a runtime that could not play it).
    void playWithoutRuntime() override;
    void notPlayed(const std::string& why) override;

    // Inspection, callable from any thread.
    uint32_t getRefCount() const { return refs_.load(); }
    bool isInPlaceActive() const { return active_.load(); }
    std::string getMoviePath() const;
    std::string getVariableValue(const std::string& name) const;
    ole::Variant getPropertyValue(int32_t dispId) const;

private:
    struct Property {
        std::string name;
        ole::VarType type;
        bool readOnly;
    };
    struct Method {
        std::string name;
        std::vector<ole::VarType> params;
        std::vector<std::string> paramNames;
        ole::VarType result;  // VT_EMPTY: no result
    };
    static const std::map<int32_t, Property>& properties();
    static const std::map<int32_t, Method>& methods();

    ole::HResult putProperty(int32_t dispId, const ole::Variant& value);
    ole::HResult callMethod(int32_t dispId, const std::vector<ole::Variant>& args, ole::Variant* result);
    ole::HResult loadMovie(const std::string& url);
    void stepReadyState(int32_t state);
    void startSteppingReadyState(uint64_t generation);
    std::shared_ptr<MovieRuntime> makeRuntime(const std::string& path);
    void updateView();
    void postToUi(std::function<void(MovieControl&)> task);

    mutable std::mutex lock_;
    std::map<int32_t, ole::Variant> values_;
    std::map<std::string, std::string> variables_;
    std::string moviePath_;
    int32_t movieBackground_ = -1;  // the loaded movie's own colour, 0x00BBGGRR; -1: none
    // The engine plays (or is to play) the movie in the area: its view comes over the control's
    // once it has a page, and until then the area shows the colour, not the movie's name.
    bool engineHoldsArea_ = false;
    bool loaded_ = false;
    int32_t percentLoaded_ = 0;  // the last progress raised
    std::weak_ptr<ole::OleControlEvents> sink_;
    std::shared_ptr<MovieRuntime> runtime_;
    uint64_t loadGeneration_ = 0;
    MoviePlaceholder* view_ = nullptr;  // guarded by lock_; cleared by the view itself
    std::atomic<uint32_t> refs_{0};
    std::atomic<bool> active_{false};
};

}  // namespace gaming::client::movie
