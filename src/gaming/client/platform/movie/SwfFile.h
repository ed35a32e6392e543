#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gaming::client::movie {

// What the engine runtime needs to know of a SWF file before it hands it on, and the movie as
// the engine gets it.
//
// The client gives a movie its first command through the movie variable "m_sInternalState",
// after the movie reported ready. The engine's page reaches a running movie only through a
// callback registered with the movie's external interface, which the engine offers to code of
// SWF 8 and later only. So the runtime hands every movie over uncompressed, with one road for
// the variable added to the start of its first frame:
//  - SWF 8 and later, ActionScript 1/2: an action that registers the callback itself;
//  - SWF 5 to 7: an action that loads a small SWF 8 movie of the runtime's own (linkMovie) into a
//    level of its own; that movie registers the callback and sets the variable on _level0, the
//    movie's root;
//  - ActionScript 3 movies cannot be changed so; they take the variable only when they register
//    an external-interface callback named SET_VARIABLE_CALLBACK themselves.
//  - older than SWF 5 (no functions in the movie's language): no road.
class SwfFile {
public:
    // The bound on a movie's uncompressed length (the setting "movie.engine.maxMovieBytes").
    static constexpr qint64 DEFAULT_MAX_LENGTH = 64LL * 1024 * 1024;
    static constexpr const char* MAX_LENGTH_SETTING = "movie.engine.maxMovieBytes";

    static constexpr int FIRST_VERSION_WITH_CALLBACKS = 8;
    static constexpr int FIRST_VERSION_WITH_LINK_MOVIE = 5;
    static constexpr int FIRST_VERSION_WITH_AS3 = 9;
    // The name of the callback an ActionScript 3 movie registers itself to take variables.
    static constexpr const char* SET_VARIABLE_CALLBACK = "SetVariable";
    // The name of the callback the client adds to ActionScript 1/2 movies. Not SET_VARIABLE_CALLBACK:
    // a movie that registers a callback of that name itself (one that answers nothing) would
    // replace the client's, and the page could no longer tell that the variable was taken.
    static constexpr const char* CLIENT_CALLBACK = "gcSetVariable";
    // The level the link movie plays in: far above any a movie of the site uses.
    static constexpr int LINK_MOVIE_LEVEL = 16000;

    enum class VariableRoad { Callback, LinkMovie, OwnCallback, None };
    static const char* roadName(VariableRoad road);

    struct Prepared {
        QByteArray movie;  // as the engine gets it; empty when refused
        int version = 0;
        std::string compression;  // "none", "zlib" or "LZMA"
        VariableRoad road = VariableRoad::None;
        std::string noRoad;   // with road None: why
        std::string refused;  // not empty: the movie is not handed on, and why
        bool sound = true;    // whether the movie may make a sound (see makesSound)
    };

    // The SWF version of a file with a SWF signature ("FWS", "CWS" or "ZWS"); none otherwise.
    static std::optional<int> version(const QByteArray& data);
    // "none", "zlib", "LZMA"; empty for a file that is no SWF.
    static std::string compression(const QByteArray& data);

    // The file as "FWS". Refuses (none, with the reason) a file whose declared length is above
    // `maxLength`, or that does not decompress; a stream that ends early gives a shorter movie,
    // which the engine may still play.
    static std::optional<QByteArray> uncompressed(const QByteArray& data, qint64 maxLength, std::string* why);

    // The movie file as the engine gets it. `linkMovieUrl` is where the engine finds linkMovie().
    // Reads the file: not for the UI thread.
    static Prepared prepareFile(const std::string& path, qint64 maxLength, const std::string& linkMovieUrl);
    static Prepared prepare(const QByteArray& file, qint64 maxLength, const std::string& linkMovieUrl);

    // Whether an uncompressed movie may make a sound of its own: it holds a sound or a sound
    // stream (also in a sprite), or code that makes sound from bytes (generated samples, a sound
    // or a movie read from a byte array). Sounds and movies it fetches are not known here. A movie
    // that cannot be read is taken to make sound.
    static bool makesSound(const QByteArray& movie);

    // Sprites hold no sprites in a movie as its authoring tools write it; a crafted file can nest
    // them until the engine's parser runs out of stack, which ends the renderer of every movie.
    // A movie (or a movie a movie loads) whose sprites nest deeper than this is refused.
    static constexpr int MAX_SPRITE_NESTING = 32;
    // How deep the sprites of an uncompressed movie nest (0: none inside another), counted no
    // further than one past MAX_SPRITE_NESTING.
    static int spriteNesting(const QByteArray& movie);
    // A bitmap the engine would decode at its full size, for every movie at once in the one
    // renderer: a small file can declare one of gigabytes. A movie (or one a movie loads) that
    // holds a bitmap (lossless, or a JPEG, PNG or GIF picture) wider or higher than
    // MAX_BITMAP_SIDE, or of more than MAX_BITMAP_PIXELS, is refused. The site's pictures are
    // screen-sized; these are the limits of the player the movies were made for.
    static constexpr uint32_t MAX_BITMAP_SIDE = 8191;
    static constexpr uint64_t MAX_BITMAP_PIXELS = 16'777'215;
    // All the bitmaps of one movie together, at every depth (four of the largest, 256 MiB as the
    // engine decodes them): a hundred pictures each within the bound took the renderer past 1.7 GB.
    static constexpr uint64_t MAX_BITMAP_TOTAL_PIXELS = 1ULL << 26;
    // A movie may hold movies as data (played with Loader.loadBytes), each checked as a movie; so
    // many levels of them and no more.
    static constexpr int MAX_MOVIES_INSIDE = 4;
    struct Bitmaps {
        // The first over MAX_BITMAP_SIDE or MAX_BITMAP_PIXELS, or else the largest (by pixels).
        std::optional<std::pair<uint32_t, uint32_t>> largest;
        uint64_t totalPixels = 0;
        std::vector<QByteArray> movies;  // the data of its binary-data tags
    };
    // The bitmaps an uncompressed movie holds at every depth of its sprites, and the data it holds
    // that may be a movie. Its sprites must nest no deeper than MAX_SPRITE_NESTING.
    static Bitmaps bitmaps(const QByteArray& movie);
    // The width and height of the first bitmap over those bounds that an uncompressed movie holds,
    // or else of its largest (by pixels), at every depth; none when it holds none whose size could
    // be read.
    static std::optional<std::pair<uint32_t, uint32_t>> largestBitmap(const QByteArray& movie);
    // Why a file a movie loads (beside itself or from the site's file server) may not reach the
    // engine: a SWF movie that is too long once decompressed, does not decompress, whose sprites
    // nest too deep, that holds too large a bitmap or too many pixels of them, or a movie as data
    // that would be refused so; empty when it may (also for a file that is no SWF movie).
    static std::string loadedFileRefusal(const QByteArray& file, qint64 maxLength);

    // The movie with the callback action first in its first frame; the data unchanged and the
    // reason in `why` when the movie cannot take it.
    static QByteArray withVariableCallback(const QByteArray& data, std::string* why);

    // The action that registers the callback, as the body of a DoAction tag; the variable is
    // set on `root`.
    static QByteArray variableCallbackAction(const char* root = "_root");
    // The action that loads the link movie into its level.
    static QByteArray linkMovieAction(const std::string& url);
    // The link movie: SWF 8, one frame that registers the callback for _level0 and stops.
    static QByteArray linkMovie();

private:
    // Why an uncompressed movie may not reach the engine for what it holds (its sprites'
    // nesting, its bitmaps, the movies it holds as data, `depth` levels down); empty when it may.
    static std::string contentRefusal(const QByteArray& movie, qint64 maxLength, int depth = 0);
    // The uncompressed movie with a DoAction of `code` first in its first frame (after the
    // file attributes); empty with the reason when the header is damaged.
    static QByteArray withFirstAction(const QByteArray& movie, const QByteArray& code, std::string* why);
    static bool isActionScript3(const QByteArray& movie);
};

}  // namespace gaming::client::movie
