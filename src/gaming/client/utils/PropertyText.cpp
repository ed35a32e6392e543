#include "gaming/client/utils/PropertyText.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>

namespace gaming::client {

namespace {

// Line ends are not blanks here; LineReader deals with them itself.
bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\f';
}

// The lead byte carries the length and the top bits, each further byte six bits. U+00E9 gives 0xC0
// | 3 = C3 and 0x80 | 0x29 = A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Lone surrogates from \u escapes are kept in the same 3-byte form so
        // that writing the value again gives back the same escape.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 code units to UTF-8, joining surrogate pairs.
std::string fromUtf16(const std::u16string& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // A high surrogate is joined only with a low one right behind it; a half without its
        // partner goes on to appendUtf8 unchanged.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, u);
    }
    return out;
}

// UTF-8 to UTF-16 code units; a byte that does not start a valid sequence
// stands for itself (as ISO-8859-1).
std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Length of the sequence as told by its first byte; 0 for a continuation byte or one from
        // F8 up, which cannot start a sequence.
        size_t len = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
        char32_t cp = c;
        bool ok = len > 0 && i + len <= s.size();
        if (ok && len > 1) {
            cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            for (size_t k = 1; k < len && ok; ++k) {
                unsigned char d = static_cast<unsigned char>(s[i + k]);
                ok = (d & 0xC0) == 0x80;
                cp = (cp << 6) | (d & 0x3F);
            }
            // Smallest value that needs each length, indexed by len. This refuses overlong forms:
            // C0 80 decodes to 0, which is below 0x80. Surrogate values pass, so the 3-byte form
            // that appendUtf8 makes of a lone one turns back into the same unit.
            const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = ok && cp >= minimum[len] && cp <= 0x10FFFF;
        }
        // Only one byte is used up, so the bytes after it get their own chance. E9 41 asks for
        // three bytes and has two: E9 becomes unit 00E9, then 41 is read as "A".
        if (!ok) {
            out += static_cast<char16_t>(c);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // The reverse of the joining in fromUtf16: 0x1F600 leaves 0xF600, whose upper ten bits
            // 0x3D give D83D and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// Returns -1 for anything but a hex digit, which unescape turns into its exception.
int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string unescape(std::string_view s) {
    // Nearly every key and value is plain ASCII without escapes: one scan, one copy.
    bool plain = true;
    for (char c : s) {
        if (c == '\\' || static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain) return std::string(s);
    std::u16string units;
    units.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A backslash with nothing behind it is kept as a character.
        if (c != '\\' || i + 1 >= s.size()) {
            units += static_cast<char16_t>(c);
            continue;
        }
        unsigned char e = static_cast<unsigned char>(s[++i]);
        switch (e) {
            case 't':
                units += u'\t';
                break;
            case 'n':
                units += u'\n';
                break;
            case 'r':
                units += u'\r';
                break;
            case 'f':
                units += u'\f';
                break;
            case 'u': {
                if (i + 4 >= s.size()) throw std::runtime_error("Malformed \\uxxxx encoding.");
                char16_t v = 0;
                for (int k = 1; k <= 4; ++k) {
                    int h = hexValue(static_cast<unsigned char>(s[i + static_cast<size_t>(k)]));
                    if (h < 0) throw std::runtime_error("Malformed \\uxxxx encoding.");
                    v = static_cast<char16_t>((v << 4) | h);
                }
                units += v;
                i += 4;
                break;
            }
            default:
                // Any other escaped character stands for itself and the backslash goes: "\=" gives
                // "=" and "\q" gives "q".
                units += static_cast<char16_t>(e);
        }
    }
    return fromUtf16(units);
}

// An odd run means that the last backslash is unpaired and continues the line; in an even run each
// one is escaped by its neighbour.
size_t trailingBackslashes(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && s[s.size() - 1 - n] == '\\') ++n;
    return n;
}

// Collects logical lines: comments and blank lines dropped, continuation
// lines joined with their leading blanks removed. A line without
// continuation is handed out as a view into the text; only joined lines are
// copied. When more text is still to come (atEnd false), a line that reaches
// the end of the text is left for later: next() then stops, and
// resumeAt() tells where that line starts.
class LineReader {
public:
    // The text is not copied and must outlive the reader. A joined line is a view into joined_, so
    // a line has to be used before next() is called again.
    LineReader(std::string_view text, bool atEnd) : text_(text), atEnd_(atEnd) {}

    bool next(std::string_view& line) {
        const size_t n = text_.size();
        bool continuation = false;  // the physical line continues a previous one
        // Set once per call. A stop therefore also goes back over blank and comment lines passed
        // in this call, which are simply skipped again on resuming.
        lineStart_ = pos_;
        while (true) {
            while (pos_ < n && isBlank(static_cast<unsigned char>(text_[pos_]))) ++pos_;
            if (pos_ >= n) {
                if (!atEnd_) return stopBeforeLine();
                if (!continuation) return false;
                return finishJoined(line);
            }
            const char c = text_[pos_];
            // Within a continuation these rules are off: "#" and "!" are ordinary characters
            // there, and an empty line ends the logical line.
            if (!continuation) {
                if (c == '\r' || c == '\n') {  // empty line
                    pos_ = afterLineEnd(pos_);
                    continue;
                }
                if (c == '#' || c == '!') {
                    const size_t end = lineEnd(pos_);
                    if (end >= n) {
                        if (!atEnd_) return stopBeforeLine();
                        pos_ = n;
                        return false;
                    }
                    pos_ = afterLineEnd(end);
                    continue;
                }
            }
            const size_t end = lineEnd(pos_);
            if (end >= n && !atEnd_) return stopBeforeLine();
            const std::string_view segment = text_.substr(pos_, end - pos_);
            pos_ = end >= n ? n : afterLineEnd(end);
            if (!continuation) {
                // A line ending in one backslash goes on in the next line; one ending in two holds
                // an escaped backslash and is complete.
                const bool odd = trailingBackslashes(segment) % 2 == 1;
                if (!odd) {
                    line = segment;
                    return true;
                }
                // Nothing follows that could be joined, so the last backslash is dropped and the
                // line can still be a plain view.
                if (end >= n) {
                    line = segment.substr(0, segment.size() - 1);
                    return true;
                }
                joined_.assign(segment.substr(0, segment.size() - 1));
                continuation = true;
                continue;
            }
            joined_.append(segment);
            // What joined_ held before ends in an even run, as its unpaired backslash was removed.
            // Counting over the whole of it thus gives the same parity as counting over the new
            // segment, even if that is all backslashes.
            if (end >= n || trailingBackslashes(joined_) % 2 == 0) return finishJoined(line);
            joined_.pop_back();
        }
    }

    size_t lineEnd(size_t from) const {
        while (from < text_.size() && text_[from] != '\r' && text_[from] != '\n') ++from;
        return from;
    }
    // Past a line end at `at`; CR LF counts as one.
    size_t afterLineEnd(size_t at) const {
        // When a CR LF is split between two pieces of text, the CR ends the line and the LF opens
        // the next piece as an empty line, which next() skips.
        if (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n') return at + 2;
        return at + 1;
    }
    // Where reading has to go on once more text has come.
    size_t resumeAt() const { return pos_; }

private:
    bool stopBeforeLine() {
        // Drops the progress made on the unfinished line, including what was joined, so that it is
        // read again from its start.
        pos_ = lineStart_;
        return false;
    }
    bool finishJoined(std::string_view& line) {
        // Only a continuation cut off by the end of the text still has an unpaired backslash here.
        if (trailingBackslashes(joined_) % 2 == 1) joined_.pop_back();
        line = joined_;
        return true;
    }

    std::string_view text_;
    bool atEnd_;
    size_t pos_ = 0;
    size_t lineStart_ = 0;
    std::string joined_;
};

// Indexed by tm_wday and tm_mon, which count from 0 for Sunday and January. Fixed names keep the
// date line independent of the locale.
constexpr const char* DAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* MONTH_ABBREVIATIONS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void PropertyText::read(std::string_view text, const Sink& sink) {
    if (size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
    readComplete(text, true, sink);
}

size_t PropertyText::readComplete(std::string_view text, bool atEnd, const Sink& sink) {
    LineReader reader(text, atEnd);
    std::string_view line;
    while (reader.next(line)) {
        const size_t limit = line.size();
        // A line without separator or blank keeps these defaults: the whole line is the key and
        // the value is empty.
        size_t keyLen = 0, valueStart = limit;
        bool hasSep = false, precedingBackslash = false;
        while (keyLen < limit) {
            unsigned char c = static_cast<unsigned char>(line[keyLen]);
            if ((c == '=' || c == ':') && !precedingBackslash) {
                valueStart = keyLen + 1;
                hasSep = true;
                break;
            }
            if (isBlank(c) && !precedingBackslash) {
                valueStart = keyLen + 1;
                break;
            }
            // Two backslashes cancel out. In a\=b the "=" belongs to the key, while in a\\=b it
            // ends the key, which then holds one backslash.
            precedingBackslash = c == '\\' ? !precedingBackslash : false;
            ++keyLen;
        }
        // Skips blanks and at most one separator. For "k = = v" the first "=" is taken as the
        // separator and the second starts the value, giving "= v".
        while (valueStart < limit) {
            unsigned char c = static_cast<unsigned char>(line[valueStart]);
            if (!isBlank(c)) {
                if (!hasSep && (c == '=' || c == ':')) {
                    hasSep = true;
                } else {
                    break;
                }
            }
            ++valueStart;
        }
        std::string key = unescape(line.substr(0, keyLen));
        std::string value = unescape(line.substr(valueStart));
        sink(std::move(key), std::move(value));
    }
    // Reached only if no entry threw; after an exception the caller has no position to go on from.
    return reader.resumeAt();
}

std::map<std::string, std::string> PropertyText::parse(std::string_view text) {
    std::map<std::string, std::string> table;
    auto hint = table.end();  // texts written by us come sorted
    read(text, [&](std::string k, std::string v) {
        // The place after the entry just stored is where the next larger key belongs, so sorted
        // text avoids a search per entry. For unsorted text the hint is merely wrong, which costs
        // time but not correctness.
        hint = std::next(table.insert_or_assign(hint, std::move(k), std::move(v)));
    });
    return table;
}

std::string PropertyText::escape(std::string_view utf8, bool isKey) {
    std::string out;
    appendEscaped(out, utf8, isKey);
    return out;
}

namespace {

// One UTF-16 unit escaped; a space needs escaping in a key or in front.
void appendEscapedUnit(std::string& out, char16_t c, bool first, bool isKey) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    // Takes the characters from ">" to "~", where only the backslash needs escaping. Those up to
    // "=" go through the switch, where digits and the like end in the default branch.
    if (c > 61 && c < 127) {
        if (c == '\\') out += '\\';
        out += static_cast<char>(c);
        return;
    }
    switch (c) {
        case ' ':
            // The reader skips blanks before a value and ends a key at a blank, so these spaces
            // would be lost or split the key. Later spaces in a value are kept without help.
            if (first || isKey) out += '\\';
            out += ' ';
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\f':
            out += "\\f";
            break;
        case '=':
        case ':':
        case '#':
        case '!':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c < 0x20 || c > 0x7E) {
                out += "\\u";
                out += HEX[(c >> 12) & 0xF];
                out += HEX[(c >> 8) & 0xF];
                out += HEX[(c >> 4) & 0xF];
                out += HEX[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
    }
}

}  // namespace

void PropertyText::appendEscaped(std::string& out, std::string_view utf8, bool isKey) {
    // Printable ASCII written as it is (a space too in a value, except in
    // front); everything else goes one by one.
    static constexpr auto table = [](bool spaceToo) {
        std::array<bool, 256> t{};
        for (int c = 0x21; c < 0x7F; ++c) t[static_cast<size_t>(c)] = true;
        // These must reach appendEscapedUnit to get their backslash.
        for (char c : {'\\', '=', ':', '#', '!'}) t[static_cast<unsigned char>(c)] = false;
        t[' '] = spaceToo;
        return t;
    };
    static constexpr auto VERBATIM_IN_KEY = table(false);
    static constexpr auto VERBATIM_IN_VALUE = table(true);
    const auto& verbatim = isKey ? VERBATIM_IN_KEY : VERBATIM_IN_VALUE;
    const size_t n = utf8.size();
    size_t x = 0;
    // One escaped space is enough: "  a" is written as a backslash and both spaces, and the reader
    // stops skipping blanks at the backslash.
    if (!isKey && n > 0 && utf8[0] == ' ') {
        appendEscapedUnit(out, ' ', true, isKey);
        x = 1;
    }
    while (x < n) {
        size_t end = x;
        while (end < n && verbatim[static_cast<unsigned char>(utf8[end])]) ++end;
        out.append(utf8.data() + x, end - x);
        x = end;
        if (x == n) return;
        const auto b = static_cast<unsigned char>(utf8[x]);
        // Below 0x80 a byte is a whole character and can be passed on as one unit.
        if (b >= 0x80) break;
        appendEscapedUnit(out, b, x == 0, isKey);
        ++x;
    }
    // The rest holds more than ASCII: escaped by UTF-16 units. The bytes
    // before it were whole characters, one unit each.
    const std::u16string wide = toUtf16(utf8.substr(x));
    // wide starts at x, so x + i is 0 only for the first unit of the whole text.
    for (size_t i = 0; i < wide.size(); ++i) appendEscapedUnit(out, wide[i], x + i == 0, isKey);
}

// Line ends within key and value are written as escapes, so an entry always takes exactly one
// line.
void PropertyText::appendEntry(std::string& out, std::string_view key, std::string_view value) {
    appendEscaped(out, key, true);
    out += '=';
    appendEscaped(out, value, false);
    out += "\r\n";
}

std::string PropertyText::header(std::string_view comment, std::time_t now) {
    std::string out = "#";
    // The comment goes in unescaped and has to be a single line, since text after a line break
    // would no longer stand behind a "#".
    out += comment;
    out += "\r\n#";
    out += dateText(now);
    out += "\r\n";
    return out;
}

std::string PropertyText::dateText(std::time_t when) {
    std::tm tm{};
    // localtime_r fills the caller's own tm and not a shared one, so threads do not disturb each
    // other.
    localtime_r(&when, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %s %04d", DAY_NAMES[tm.tm_wday % 7],
                  MONTH_ABBREVIATIONS[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_zone ? tm.tm_zone : "GMT", tm.tm_year + 1900);
    return buf;
}

std::string PropertyText::write(const std::vector<std::pair<std::string, std::string>>& entries,
                                std::string_view comment, std::time_t now) {
    std::string out = header(comment, now);
    // Keeps the given order and writes a repeated key each time; parse would then keep the last
    // one.
    for (const auto& [k, v] : entries) appendEntry(out, k, v);
    return out;
}

std::string PropertyText::write(const std::map<std::string, std::string>& entries, std::string_view comment,
                                std::time_t now) {
    std::string out = header(comment, now);
    // The map hands out its keys sorted, the order in which the hint in parse pays off.
    for (const auto& [k, v] : entries) appendEntry(out, k, v);
    return out;
}

}  // namespace gaming::client
