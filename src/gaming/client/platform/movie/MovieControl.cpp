/*
 * Holds the state of one movie control and answers its host's property and method calls by
 * dispatch id, with two tables that say how arguments are checked and converted. A load resets the
 * state, picks a runtime and then either leaves the load reports to that runtime or climbs the
 * ready state to 4 through the event loop. Members used from several threads sit behind lock_,
 * which is not recursive and is released before an event sink is called. A generation number,
 * raised by each load, lets queued steps of an earlier movie see that they are stale.
 */
#include "gaming/client/platform/movie/MovieControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/platform/movie/EngineMovieRuntime.h"
#include "gaming/client/platform/movie/ExternalMovieRuntime.h"
#include "gaming/client/platform/movie/MoviePlaceholder.h"
#include "gaming/client/platform/movie/SwfBackground.h"
#include "gaming/client/platform/ole/MemberTypeInfo.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client::movie {

using namespace ole;

namespace {

// Guards both factory() and externalProgram(); they return references, so a caller holds this lock
// for as long as it uses them.
std::mutex& factoryLock() {
    static std::mutex m;
    return m;
}
MovieControl::RuntimeFactory& factory() {
    static MovieControl::RuntimeFactory f;
    return f;
}
// The setting "movie.runtime" says what plays the movies; setExternalRuntime
// overrides it.
std::string& externalProgram() {
    // The setting is read once, at the first call. A later change of the setting is not seen; only
    // setExternalRuntime() replaces the value after that.
    static std::string p = ClientSettings::get(MovieControl::RUNTIME_SETTING, "");
    return p;
}

// The movie's own background colour, read from the head of its file; -1 when it sets none.
int32_t movieBackgroundOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened is treated like one that sets no colour.
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return SwfBackground::of(file.read(SwfBackground::HEAD_BYTES)).value_or(-1);
}

// A negative value means that no colour was set and gives the default. Otherwise the lowest byte
// is red: 0x0000FF gives red 255, green 0 and blue 0.
QColor colourOf(int32_t rgb) {
    if (rgb < 0) return QColor(194, 185, 155);
    // The control keeps colours as 0x00BBGGRR.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace

void MovieControl::setRuntimeFactory(RuntimeFactory f) {
    std::lock_guard<std::mutex> g(factoryLock());
    factory() = std::move(f);
}

void MovieControl::setExternalRuntime(std::string program) {
    std::lock_guard<std::mutex> g(factoryLock());
    externalProgram() = std::move(program);
}

// Foretells what makeRuntime() will choose, so both must test in the same order: a factory wins,
// then a named program, then the engine. The name is copied out so that the look at the engine's
// directory happens without the lock.
bool MovieControl::playsWithEngine() {
    std::string program;
    {
        std::lock_guard<std::mutex> g(factoryLock());
        if (factory()) return false;
        program = externalProgram();
    }
    if (!program.empty() && program != "engine") return false;
    return EngineMovieRuntime::isInstalled(EngineMovieRuntime::engineDirectory());
}

// The control has to be made as a shared pointer, since getDispatch() and the weak references
// given to runtimes, views and queued tasks all come from it.
void MovieControl::registerWith(ControlRegistry& registry) {
    registry.registerControl(PROG_ID, [] { return std::make_shared<MovieControl>(); });
}

// Each entry gives the name, the type a written value is converted to, and whether the host is
// refused when it writes. invoke() searches this table before methods(), so an id found here is
// not looked up there.
const std::map<int32_t, MovieControl::Property>& MovieControl::properties() {
    static const std::map<int32_t, Property> p = {
        {ID_READYSTATE, {"ReadyState", VT_I4, true}},
        {ID_TOTALFRAMES, {"TotalFrames", VT_I4, true}},
        {ID_PLAYING, {"Playing", VT_BOOL, false}},
        {ID_QUALITY, {"Quality", VT_I4, false}},
        {ID_SCALEMODE, {"ScaleMode", VT_I4, false}},
        {ID_ALIGNMODE, {"AlignMode", VT_I4, false}},
        {ID_BACKGROUNDCOLOR, {"BackgroundColor", VT_I4, false}},
        {ID_LOOP, {"Loop", VT_BOOL, false}},
        {ID_MOVIE, {"Movie", VT_BSTR, false}},
        {ID_FRAMENUM, {"FrameNum", VT_I4, false}},
        {ID_WMODE, {"WMode", VT_BSTR, false}},
        {ID_SALIGN, {"SAlign", VT_BSTR, false}},
        {ID_MENU, {"Menu", VT_BOOL, false}},
        {ID_BASE, {"Base", VT_BSTR, false}},
        {ID_SCALE, {"Scale", VT_BSTR, false}},
        {ID_DEVICEFONT, {"DeviceFont", VT_BOOL, false}},
        {ID_EMBEDMOVIE, {"EmbedMovie", VT_BOOL, false}},
        {ID_BGCOLOR, {"BGColor", VT_BSTR, false}},
        {ID_QUALITY2, {"Quality2", VT_BSTR, false}},
        {ID_SWREMOTE, {"SWRemote", VT_BSTR, false}},
        {ID_FLASHVARS, {"FlashVars", VT_BSTR, false}},
    };
    return p;
}

// Parameter types stand in calling order. invoke() checks the count and converts each argument to
// its type here, so callMethod() can index its arguments without checks of its own. The parameter
// names are for getTypeInfo().
const std::map<int32_t, MovieControl::Method>& MovieControl::methods() {
    static const std::map<int32_t, Method> m = {
        {ID_SETZOOMRECT,
         {"SetZoomRect", {VT_I4, VT_I4, VT_I4, VT_I4}, {"left", "top", "right", "bottom"}, VT_EMPTY}},
        {ID_ZOOM, {"Zoom", {VT_I4}, {"factor"}, VT_EMPTY}},
        {ID_PAN, {"Pan", {VT_I4, VT_I4, VT_I4}, {"x", "y", "mode"}, VT_EMPTY}},
        {ID_PLAY, {"Play", {}, {}, VT_EMPTY}},
        {ID_STOP, {"Stop", {}, {}, VT_EMPTY}},
        {ID_BACK, {"Back", {}, {}, VT_EMPTY}},
        {ID_FORWARD, {"Forward", {}, {}, VT_EMPTY}},
        {ID_REWIND, {"Rewind", {}, {}, VT_EMPTY}},
        {ID_STOPPLAY, {"StopPlay", {}, {}, VT_EMPTY}},
        {ID_GOTOFRAME, {"GotoFrame", {VT_I4}, {"FrameNum"}, VT_EMPTY}},
        {ID_CURRENTFRAME, {"CurrentFrame", {}, {}, VT_I4}},
        {ID_ISPLAYING, {"IsPlaying", {}, {}, VT_BOOL}},
        {ID_PERCENTLOADED, {"PercentLoaded", {}, {}, VT_I4}},
        {ID_FRAMELOADED, {"FrameLoaded", {VT_I4}, {"FrameNum"}, VT_BOOL}},
        {ID_FLASHVERSION, {"FlashVersion", {}, {}, VT_I4}},
        {ID_LOADMOVIE, {"LoadMovie", {VT_I4, VT_BSTR}, {"layer", "url"}, VT_EMPTY}},
        {ID_TGOTOFRAME, {"TGotoFrame", {VT_BSTR, VT_I4}, {"target", "FrameNum"}, VT_EMPTY}},
        {ID_TGOTOLABEL, {"TGotoLabel", {VT_BSTR, VT_BSTR}, {"target", "label"}, VT_EMPTY}},
        {ID_TCURRENTFRAME, {"TCurrentFrame", {VT_BSTR}, {"target"}, VT_I4}},
        {ID_TCURRENTLABEL, {"TCurrentLabel", {VT_BSTR}, {"target"}, VT_BSTR}},
        {ID_TPLAY, {"TPlay", {VT_BSTR}, {"target"}, VT_EMPTY}},
        {ID_TSTOPPLAY, {"TStopPlay", {VT_BSTR}, {"target"}, VT_EMPTY}},
        {ID_SETVARIABLE, {"SetVariable", {VT_BSTR, VT_BSTR}, {"name", "value"}, VT_EMPTY}},
        {ID_GETVARIABLE, {"GetVariable", {VT_BSTR}, {"name"}, VT_BSTR}},
        {ID_TSETPROPERTY,
         {"TSetProperty", {VT_BSTR, VT_I4, VT_BSTR}, {"target", "property", "value"}, VT_EMPTY}},
        {ID_TGETPROPERTY, {"TGetProperty", {VT_BSTR, VT_I4}, {"target", "property"}, VT_BSTR}},
        {ID_TCALLFRAME, {"TCallFrame", {VT_BSTR, VT_I4}, {"target", "FrameNum"}, VT_EMPTY}},
        {ID_TCALLLABEL, {"TCallLabel", {VT_BSTR, VT_BSTR}, {"target", "label"}, VT_EMPTY}},
        {ID_TSETPROPERTYNUM,
         {"TSetPropertyNum", {VT_BSTR, VT_I4, VT_R4}, {"target", "property", "value"}, VT_EMPTY}},
        {ID_TGETPROPERTYNUM, {"TGetPropertyNum", {VT_BSTR, VT_I4}, {"target", "property"}, VT_R4}},
    };
    return m;
}

// Each id in properties() has a starting value here; one left out would read as an empty Variant.
// The background of -1 means that none was set, and Quality 1 matches Quality2 "High" as
// putProperty() pairs them.
MovieControl::MovieControl() {
    values_ = {
        {ID_READYSTATE, Variant::fromInt(0)},       {ID_TOTALFRAMES, Variant::fromInt(0)},
        {ID_PLAYING, Variant::fromBool(true)},      {ID_QUALITY, Variant::fromInt(1)},
        {ID_SCALEMODE, Variant::fromInt(0)},        {ID_ALIGNMODE, Variant::fromInt(0)},
        {ID_BACKGROUNDCOLOR, Variant::fromInt(-1)}, {ID_LOOP, Variant::fromBool(true)},
        {ID_MOVIE, Variant::fromString("")},        {ID_FRAMENUM, Variant::fromInt(-1)},
        {ID_WMODE, Variant::fromString("Window")},  {ID_SALIGN, Variant::fromString("")},
        {ID_MENU, Variant::fromBool(true)},         {ID_BASE, Variant::fromString("")},
        {ID_SCALE, Variant::fromString("ShowAll")}, {ID_DEVICEFONT, Variant::fromBool(false)},
        {ID_EMBEDMOVIE, Variant::fromBool(false)},  {ID_BGCOLOR, Variant::fromString("")},
        {ID_QUALITY2, Variant::fromString("High")}, {ID_SWREMOTE, Variant::fromString("")},
        {ID_FLASHVARS, Variant::fromString("")},
    };
}

MovieControl::~MovieControl() {
    std::shared_ptr<MovieRuntime> runtime;
    {
        std::lock_guard<std::mutex> g(lock_);
        // The runtime is moved out under the lock and told of the unload after it, so a runtime
        // that calls back into the control does not meet a held lock.
        runtime = std::move(runtime_);
        view_ = nullptr;
    }
    if (runtime) runtime->movieUnloaded();
}

std::shared_ptr<Dispatch> MovieControl::getDispatch() {
    return shared_from_this();
}

QWidget* MovieControl::createView(QWidget* site) {
    auto* view = new MoviePlaceholder(site);
    std::weak_ptr<MovieControl> weak = weak_from_this();
    // The view may outlive the control, so its callback holds only a weak reference. Clearing
    // view_ stops updateView() from posting to a destroyed widget.
    view->setOnDestroy([weak] {
        if (auto self = weak.lock()) {
            std::lock_guard<std::mutex> g(self->lock_);
            self->view_ = nullptr;
        }
    });
    // Before any movie: an area the engine will play in shows no "(no movie)" meanwhile. Set
    // here, before the view's first paint.
    const bool engine = playsWithEngine();
    {
        std::lock_guard<std::mutex> g(lock_);
        view_ = view;
        // With a movie already loaded, loadMovie() or playWithoutRuntime() has settled who holds
        // the area, and that answer stands.
        if (moviePath_.empty()) engineHoldsArea_ = engine;
        view->setShowsName(!engineHoldsArea_);
    }
    // updateView() takes lock_ itself, so it has to come after the block above.
    updateView();
    return view;
}

// In-place activation sets the active flag. Other negative verbs succeed without effect, while
// zero and positive ones are not implemented.
HResult MovieControl::doVerb(int32_t verb) {
    if (verb == OLEIVERB_INPLACEACTIVATE) {
        active_ = true;
        return S_OK;
    }
    return verb < 0 ? S_OK : E_NOTIMPL;
}

void MovieControl::deactivateInPlace() {
    active_ = false;
}

// The sink is held weakly: the control does not keep its host alive, and an event raised after the
// host is gone is dropped.
void MovieControl::setEventSink(std::weak_ptr<OleControlEvents> sink) {
    std::lock_guard<std::mutex> g(lock_);
    sink_ = std::move(sink);
}

// An unknown name does not stop the lookup. It gets DISPID_UNKNOWN in its place, so ids keeps one
// entry per name in the same order: "movie" and "nope" give the Movie id, then DISPID_UNKNOWN, and
// the call returns DISP_E_UNKNOWNNAME.
HResult MovieControl::getIDsOfNames(const std::vector<std::string>& names, uint32_t,
                                    std::vector<int32_t>& ids) {
    ids.clear();
    HResult hr = S_OK;
    for (const auto& n : names) {
        int32_t found = DISPID_UNKNOWN;
        for (const auto& [id, p] : properties()) {
            if (StringUtils::equalsIgnoreCase(p.name, n)) found = id;
        }
        for (const auto& [id, m] : methods()) {
            if (StringUtils::equalsIgnoreCase(m.name, n)) found = id;
        }
        if (found == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        ids.push_back(found);
    }
    return hr;
}

HResult MovieControl::getTypeInfo(uint32_t index, uint32_t, std::shared_ptr<TypeInfo>& out) {
    if (index != 0) return DISP_E_BADINDEX;
    // Built at the first request and shared by all controls, since both tables are fixed.
    static const std::shared_ptr<TypeInfo> info = [] {
        std::vector<VarDesc> vars;
        for (const auto& [id, p] : properties()) vars.push_back({id, p.name});
        std::vector<FuncDesc> funcs;
        for (const auto& [id, m] : methods()) funcs.push_back({id, m.name, m.paramNames, DISPATCH_METHOD});
        return std::make_shared<MemberTypeInfo>(std::move(vars), std::move(funcs));
    }();
    out = info;
    return S_OK;
}

HResult MovieControl::invoke(int32_t dispId, uint32_t, uint16_t flags, const DispParams& params,
                             Variant* result) {
    auto prop = properties().find(dispId);
    if (prop != properties().end()) {
        // Reading is tested before writing, so a caller that sets the method flag along with the
        // get flag still reads the property.
        if (flags & DISPATCH_PROPERTYGET) {
            if (!params.args.empty()) return DISP_E_BADPARAMCOUNT;
            if (result) *result = getPropertyValue(dispId);
            return S_OK;
        }
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            // A write carries exactly one argument, and Automation marks it with the name
            // DISPID_PROPERTYPUT; any other shape is refused before the value is looked at.
            if (params.args.size() != 1 || params.namedArgs.size() != 1 ||
                params.namedArgs[0] != DISPID_PROPERTYPUT) {
                return DISP_E_PARAMNOTFOUND;
            }
            return putProperty(dispId, params.args[0]);
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    auto method = methods().find(dispId);
    if (method != methods().end() && (flags & DISPATCH_METHOD)) {
        if (!params.namedArgs.empty()) return DISP_E_PARAMNOTFOUND;
        const Method& m = method->second;
        // callMethod() relies on calling order: for LoadMovie, args[0] is the layer and args[1]
        // the url.
        std::vector<Variant> args = params.positionalInOrder();
        if (args.size() != m.params.size()) return DISP_E_BADPARAMCOUNT;
        for (size_t i = 0; i < args.size(); ++i) {
            Variant converted;
            // All arguments are converted before the method runs, so a mismatch in the last one
            // leaves the control unchanged.
            if (Variant::changeType(args[i], converted, 0, m.params[i]) != S_OK) return DISP_E_TYPEMISMATCH;
            args[i] = converted;
        }
        return callMethod(dispId, args, result);
    }
    return DISP_E_MEMBERNOTFOUND;
}

Variant MovieControl::getPropertyValue(int32_t dispId) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = values_.find(dispId);
    return it == values_.end() ? Variant() : it->second;
}

// Stores a value the host writes and offers it to the running movie. The read-only test and the
// conversion come first, so a refused write changes nothing. Movie takes its own way, because
// setting it is a full load.
HResult MovieControl::putProperty(int32_t dispId, const Variant& value) {
    const Property& p = properties().at(dispId);
    if (p.readOnly) return DISP_E_MEMBERNOTFOUND;
    Variant converted;
    if (Variant::changeType(value, converted, 0, p.type) != S_OK) return DISP_E_TYPEMISMATCH;
    if (dispId == ID_MOVIE) return loadMovie(converted.getString());
    std::shared_ptr<MovieRuntime> runtime;
    // The property the runtime is told about. It differs from dispId only where a numeric quality
    // was turned into Quality2.
    int32_t changed = dispId;
    {
        std::lock_guard<std::mutex> g(lock_);
        values_[dispId] = converted;
        // The numeric quality is the text quality the engine knows.
        if (dispId == ID_QUALITY) {
            static const char* names[] = {"low", "high", "autolow", "autohigh"};
            const int32_t q = converted.getInt();
            // Quality 1 also sets Quality2 to "high". A number outside 0 to 3 is stored, but
            // Quality2 keeps its old text and the runtime is told of Quality itself.
            if (q >= 0 && q < 4) {
                values_[ID_QUALITY2] = Variant::fromString(names[q]);
                changed = ID_QUALITY2;
            }
        }
        // This copy keeps the runtime alive for the call below, even if a load replaces runtime_
        // meanwhile.
        runtime = runtime_;
    }
    if (dispId == ID_BACKGROUNDCOLOR) updateView();
    // Before a movie is loaded every property is read at its load; after, the runtime says
    // whether the running movie can take it. The value stays for the next load either way.
    if (runtime) {
        const Property& name = properties().at(changed);
        Variant text;
        // Runtimes take text, so numbers and booleans are converted first; a value with no text
        // form is passed as an empty string.
        if (Variant::changeType(getPropertyValue(changed), text, 0, VT_BSTR) != S_OK)
            text = Variant::fromString("");
        if (!runtime->propertyChanged(name.name, text.getString())) {
            LogMgr::writeToLog(
                "Movie property " + name.name + " cannot change while " +
                    QFileInfo(QString::fromStdString(getMoviePath())).fileName().toStdString() + " plays",
                std::make_exception_ptr(std::runtime_error(
                    name.name +
                    ": the movie's player reads it at the load; it takes effect at the next load")));
            return DISP_E_EXCEPTION;
        }
    }
    return S_OK;
}

// Carries out a method whose arguments invoke() has already converted. Cases that break hand their
// value to result at the end; those that return leave result untouched.
HResult MovieControl::callMethod(int32_t dispId, const std::vector<Variant>& args, Variant* result) {
    std::shared_ptr<MovieRuntime> runtime;
    {
        std::lock_guard<std::mutex> g(lock_);
        runtime = runtime_;
    }
    // A movie in the engine: the engine's page offers no frame navigation, no zoom and no
    // reading of the movie's variables or clips; those calls fail rather than answer for it.
    const bool inEngine = runtime && runtime->reportsLoad();
    auto notSupported = [&] {
        const auto& m = methods().at(dispId);
        LogMgr::writeToLog("Movie call " + m.name + " is not supported",
                           std::make_exception_ptr(std::runtime_error(
                               m.name + ": the movie engine offers nothing for it; " +
                               QFileInfo(QString::fromStdString(getMoviePath())).fileName().toStdString())));
        return DISP_E_EXCEPTION;
    };
    Variant out;
    switch (dispId) {
        case ID_LOADMOVIE:
            // Every layer loads the main movie: the panels load only layer 0.
            return loadMovie(args[1].getString());
        case ID_SETVARIABLE: {
            {
                std::lock_guard<std::mutex> g(lock_);
                // The value is remembered even when a runtime receives it, because GetVariable
                // answers from this map. The inner block frees the lock before the runtime is
                // called, which may have to write to a pipe.
                variables_[args[0].getString()] = args[1].getString();
            }
            if (runtime) runtime->variableSet(args[0].getString(), args[1].getString());
            return S_OK;
        }
        case ID_GETVARIABLE:
            // Without a movie to ask, the value last set is the variable's value.
            if (inEngine) return notSupported();
            // A variable that was never set reads as an empty string.
            out = Variant::fromString(getVariableValue(args[0].getString()));
            break;
        case ID_FLASHVERSION:
            out = Variant::fromInt(VERSION);
            break;
        case ID_PERCENTLOADED: {
            std::lock_guard<std::mutex> g(lock_);
            out = Variant::fromInt(percentLoaded_);
            break;
        }
        case ID_FRAMELOADED: {
            // A movie counts as loaded whole once its load finished (the engine reports no
            // frames on the way).
            std::lock_guard<std::mutex> g(lock_);
            const int32_t frames = values_[ID_TOTALFRAMES].getInt();
            const int32_t frame = args[0].getInt();
            // With 10 frames known, frame 9 is loaded and frame 10 is not. While the total is 0 it
            // counts as unknown, and any frame from 0 up is loaded once the percentage is 100.
            out = Variant::fromBool(percentLoaded_ == 100 && frame >= 0 && (frames <= 0 || frame < frames));
            break;
        }
        case ID_PLAY:
        case ID_STOP:
        case ID_STOPPLAY: {
            // This has to come before the lock: notSupported() asks getMoviePath() for the file
            // name, and that takes lock_ too.
            if (inEngine) return notSupported();
            // The placeholder plays nothing: Playing is all there is to it.
            std::lock_guard<std::mutex> g(lock_);
            // Stop and StopPlay do the same here: both set Playing to false.
            values_[ID_PLAYING] = Variant::fromBool(dispId == ID_PLAY);
            return S_OK;
        }
        case ID_ISPLAYING:
            if (inEngine) return notSupported();
            out = getPropertyValue(ID_PLAYING);
            break;
        case ID_CURRENTFRAME:
        case ID_TCURRENTFRAME:
            if (inEngine) return notSupported();
            out = Variant::fromInt(0);  // the placeholder has one frame, the first
            break;
        case ID_TCURRENTLABEL:
        case ID_TGETPROPERTY:
            if (inEngine) return notSupported();
            out = Variant::fromString("");  // the placeholder has no clips
            break;
        case ID_TGETPROPERTYNUM:
            if (inEngine) return notSupported();
            out = Variant::fromFloat(0.0f);  // the placeholder has no clips
            break;
        case ID_BACK:
        case ID_FORWARD:
        case ID_REWIND:
        case ID_GOTOFRAME:
        case ID_ZOOM:
        case ID_PAN:
        case ID_SETZOOMRECT:
        case ID_TGOTOFRAME:
        case ID_TGOTOLABEL:
        case ID_TPLAY:
        case ID_TSTOPPLAY:
        case ID_TCALLFRAME:
        case ID_TCALLLABEL:
        case ID_TSETPROPERTY:
        case ID_TSETPROPERTYNUM:
            if (inEngine) return notSupported();
            return S_OK;  // the placeholder has one frame and no clips: there is nothing to move
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
    if (result) *result = out;
    return S_OK;
}

// Replaces the current movie. The state is reset first, then the old runtime is told, then a new
// one is made and put in place. Having no runtime is not a failure: the load still succeeds and
// the area stands in for the movie.
HResult MovieControl::loadMovie(const std::string& url) {
    std::string path = url;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    // A missing file is refused before any state changes, so the movie loaded before stays as it
    // was.
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return DISP_E_EXCEPTION;
    const int32_t background = movieBackgroundOf(path);

    std::shared_ptr<MovieRuntime> old;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> g(lock_);
        moviePath_ = path;
        movieBackground_ = background;
        loaded_ = false;
        percentLoaded_ = 0;
        values_[ID_TOTALFRAMES] = Variant::fromInt(0);
        values_[ID_MOVIE] = Variant::fromString(url);
        values_[ID_READYSTATE] = Variant::fromInt(0);
        old = std::move(runtime_);
        // From here on, steps still queued for the previous movie find a newer number and stop.
        generation = ++loadGeneration_;
    }
    // The old runtime ends its movie before the new one is made, and outside the lock.
    if (old) old->movieUnloaded();
    std::shared_ptr<MovieRuntime> runtime = makeRuntime(path);
    {
        std::lock_guard<std::mutex> g(lock_);
        // Making a runtime can take a while. If another load began meanwhile, the number has moved
        // on and this runtime must not replace the newer one.
        if (generation == loadGeneration_) {
            runtime_ = runtime;
            engineHoldsArea_ = runtime && runtime->reportsLoad();
        }
    }
    updateView();
    // A runtime that reports its load hears of the movie at once and sends progress and ready
    // states itself. Any other is told by stepReadyState() after state 4.
    if (runtime && runtime->reportsLoad()) {
        runtime->movieLoaded(path);
        return S_OK;
    }
    startSteppingReadyState(generation);
    return S_OK;
}

// Chooses what plays the movie: a factory first, then "none", then a named program, then the
// engine. A null result means that nothing plays it, and loadMovie() then steps the ready state
// itself.
std::shared_ptr<MovieRuntime> MovieControl::makeRuntime(const std::string& path) {
    RuntimeFactory f;
    std::string program;
    {
        std::lock_guard<std::mutex> g(factoryLock());
        f = factory();
        program = externalProgram();
    }
    // The factory runs on a copy, outside the lock, so it may itself change the factory or the
    // program.
    if (f) return f(weak_from_this(), path);
    if (program == "none") return nullptr;
    if (!program.empty() && program != "engine")
        return ExternalMovieRuntime::start(program, weak_from_this());
    // The engine, unless it is turned off where no runtime was named.
    if (program.empty() && EngineMovieRuntime::engineDirectory().empty()) return nullptr;
    std::string why;
    auto engine = EngineMovieRuntime::create(weak_from_this(), path, &why);
    if (!engine) {
        EngineMovieRuntime::logPlaceholder(QFileInfo(QString::fromStdString(path)).fileName().toStdString(),
                                           why);
        // Told once the load call returned, as the engine's own failures are.
        postToUi([why](MovieControl& self) { self.notPlayed(why); });
    }
    return engine;
}

void MovieControl::startSteppingReadyState(uint64_t generation) {
    // The ready state climbs one step per turn of the event loop, each step
    // announced before the next, so that listeners see every state.
    postToUi([generation](MovieControl& self) {
        {
            std::lock_guard<std::mutex> g(self.lock_);
            // A newer load has begun and will announce its own states.
            if (generation != self.loadGeneration_) return;
        }
        self.stepReadyState(1);
    });
}

// Lets a movie finish its load as a placeholder when its runtime will not report it. It steps the
// current generation, so a load started later still ends the climb.
void MovieControl::playWithoutRuntime() {
    uint64_t generation;
    {
        std::lock_guard<std::mutex> g(lock_);
        generation = loadGeneration_;
        // The engine gave the movie up: the area stands in for it for good, with its name.
        engineHoldsArea_ = false;
    }
    updateView();
    startSteppingReadyState(generation);
}

QWidget* MovieControl::viewWidget() const {
    std::lock_guard<std::mutex> g(lock_);
    return view_;
}

// Gathers what a player needs at the load. getPropertyValue() takes lock_ for each value, so the
// lock here may only be taken after the last of those calls.
EngineMovieControl::PlayOptions MovieControl::playOptions() const {
    PlayOptions o;
    o.backgroundColour = getPropertyValue(ID_BACKGROUNDCOLOR).getInt();
    o.scaleMode = getPropertyValue(ID_SCALEMODE).getInt();
    o.quality = getPropertyValue(ID_QUALITY2).getString();
    o.menu = getPropertyValue(ID_MENU).getBool();
    o.windowMode = getPropertyValue(ID_WMODE).getString();
    o.stageAlign = getPropertyValue(ID_SALIGN).getString();
    o.flashVars = getPropertyValue(ID_FLASHVARS).getString();
    o.base = getPropertyValue(ID_BASE).getString();
    std::lock_guard<std::mutex> g(lock_);
    o.movieBackground = movieBackground_;
    return o;
}

// Announces one ready state and queues the next. A whole climb raises progress 0, states 1, 2 and
// 3, progress 100 and state 4, and then tells a runtime that does not report its own load about
// the movie.
void MovieControl::stepReadyState(int32_t state) {
    uint64_t generation;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Read before any event goes out: if a listener starts another load while handling one,
        // the step queued below carries the old number and stops.
        generation = loadGeneration_;
    }
    if (state == 1) raiseProgress(0);
    if (state == 4) {
        {
            std::lock_guard<std::mutex> g(lock_);
            loaded_ = true;
        }
        // Progress comes before the state, so a listener that reacts to state 4 already finds 100
        // percent and FrameLoaded answering true.
        raiseProgress(100);
    }
    setReadyState(state);
    if (state < 4) {
        postToUi([generation, state](MovieControl& self) {
            {
                std::lock_guard<std::mutex> g(self.lock_);
                if (generation != self.loadGeneration_) return;
            }
            self.stepReadyState(state + 1);
        });
        return;
    }
    std::shared_ptr<MovieRuntime> runtime;
    std::string path;
    {
        std::lock_guard<std::mutex> g(lock_);
        runtime = runtime_;
        path = moviePath_;
    }
    // A runtime that reports its load was already told in loadMovie(), so telling it here would
    // start the movie twice.
    if (runtime && !runtime->reportsLoad()) runtime->movieLoaded(path);
}

// Runs a task on the application's thread in a later turn of its event loop, even when called from
// that thread, so the task does not run inside its caller. Without an application the task is
// dropped.
void MovieControl::postToUi(std::function<void(MovieControl&)> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    std::weak_ptr<MovieControl> weak = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [weak, task = std::move(task)] {
            // The control may be gone by now, and then the task is skipped. Otherwise self keeps
            // it alive until the task returns.
            if (auto self = weak.lock()) task(*self);
        },
        Qt::QueuedConnection);
}

// The event reaches the sink on the calling thread, which is the reading thread for an external
// program. The sink is called after the lock is released, because its handler may call back into
// the control.
void MovieControl::raiseFSCommand(const std::string& command, const std::string& args) {
    std::shared_ptr<OleControlEvents> sink;
    {
        std::lock_guard<std::mutex> g(lock_);
        sink = sink_.lock();
    }
    if (sink) sink->controlEvent(EVENT_FSCOMMAND, {Variant::fromString(command), Variant::fromString(args)});
}

void MovieControl::raiseProgress(int32_t percent) {
    std::shared_ptr<OleControlEvents> sink;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Stored before the event, so PercentLoaded agrees with what the listener is told.
        percentLoaded_ = percent;
        sink = sink_.lock();
    }
    if (sink) sink->controlEvent(EVENT_PROGRESS, {Variant::fromInt(percent)});
}

void MovieControl::notPlayed(const std::string& why) {
    std::shared_ptr<OleControlEvents> sink;
    {
        std::lock_guard<std::mutex> g(lock_);
        sink = sink_.lock();
    }
    if (sink) sink->controlEvent(EVENT_NOTPLAYED, {Variant::fromString(why)});
}

// Changes the value without an event. The host cannot write TotalFrames, so a count comes in
// through here, and each load sets it back to 0.
void MovieControl::setTotalFrames(int32_t frames) {
    std::lock_guard<std::mutex> g(lock_);
    values_[ID_TOTALFRAMES] = Variant::fromInt(frames);
}

void MovieControl::setReadyState(int32_t state) {
    std::shared_ptr<OleControlEvents> sink;
    {
        std::lock_guard<std::mutex> g(lock_);
        // The event carries no value, so a listener has to read ReadyState back; storing it first
        // means that it reads the new state.
        values_[ID_READYSTATE] = Variant::fromInt(state);
        sink = sink_.lock();
    }
    if (sink) sink->propertyChange(EVENT_READYSTATECHANGE, false);
}

std::string MovieControl::getMoviePath() const {
    std::lock_guard<std::mutex> g(lock_);
    return moviePath_;
}

std::string MovieControl::getVariableValue(const std::string& name) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = variables_.find(name);
    return it == variables_.end() ? std::string() : it->second;
}

// Brings the placeholder's name and colour in line with the state, from whichever thread it is
// called. The values are worked out under the lock, and the widget is touched only by the queued
// call on its own thread.
void MovieControl::updateView() {
    std::lock_guard<std::mutex> g(lock_);
    if (!view_) return;
    QString name = QFileInfo(QString::fromStdString(moviePath_)).fileName();
    // A loaded movie's area looks like the movie until the movie draws (or for good when it
    // cannot play): its own colour before the one its host asked for.
    QColor colour = colourOf(movieBackground_ >= 0 ? movieBackground_ : values_[ID_BACKGROUNDCOLOR].getInt());
    const bool showsName = !engineHoldsArea_;
    MoviePlaceholder* view = view_;
    // Naming the view as the receiver makes Qt drop the call if the view is destroyed before its
    // turn comes.
    QMetaObject::invokeMethod(
        view,
        [view, name, colour, showsName] {
            view->setMovieName(name);
            view->setShowsName(showsName);
            view->setBackground(colour);
        },
        Qt::QueuedConnection);
}

}  // namespace gaming::client::movie

namespace gaming::client::ole {

// Adds the movie control to the registry, so that a host can create it by its program id.
void registerBuiltInControls(ControlRegistry& registry) {
    movie::MovieControl::registerWith(registry);
}

}  // namespace gaming::client::ole
