// Marshal and unmarshal of router messages, with expat on the same text as the yardstick, and
// decoding of router frames.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gaming/client/messaging/RouterFrameCodec.h"
#include "gaming/client/xml/XMLParser.h"

using namespace gaming::client;

namespace {

Message keepAlive() {
    Message m;
    m.setType(MessageTypeEnum::REQUEST);
    m.setService(ServiceEnum::SYSTEM);
    m.setFunction(Function(FunctionNameEnum::CHECK));
    return m;
}

Message loginUser() {
    Message m;
    m.setType(MessageTypeEnum::REQUEST);
    m.setService(ServiceEnum::AUTHENTICATION);
    m.setId(1);
    m.setFunction(Function(FunctionNameEnum::LOGIN_USER));
    auto& args = m.getFunction()->getArgument();
    args.push_back(Argument::data(ArgumentNameEnum::USER_NAME, "player_one"));
    args.push_back(Argument::data(ArgumentNameEnum::PASSWORD, "s3cret&<pass>"));
    args.push_back(Argument::data(ArgumentNameEnum::CASINO_ID, "12"));
    args.push_back(Argument::data(ArgumentNameEnum::VERSION, "4.2.1"));
    args.push_back(Argument::data(ArgumentNameEnum::MAC_ADDRESS, "00-11-22-33-44-55"));
    args.push_back(Argument::data(ArgumentNameEnum::GUID, "unknown"));
    return m;
}

// A game message of 30 arguments with all seven pairs set.
Message gameMessage() {
    Message m;
    m.setType(MessageTypeEnum::RESPONSE);
    m.setService(ServiceEnum::CLIENT);
    m.setId(77);
    m.setSessionId(123456789012LL);
    m.setServerId(3);
    m.setInstanceId(987654321);
    m.setFunction(Function(FunctionNameEnum::GAME_STATUS));
    for (int i = 0; i < 30; ++i) {
        Argument a(memberAt<ArgumentNameEnum>(static_cast<std::size_t>(i * 11)));
        for (int k = 1; k <= 7; ++k) {
            a.setCode(k, memberAt<ArgumentCodeEnum>(static_cast<std::size_t>((i * 7 + k) % 417)));
            a.setValue(k,
                       "value " + std::to_string(i) + "." + std::to_string(k) + (k == 3 ? " & <more>" : ""));
        }
        m.getFunction()->getArgument().push_back(a);
    }
    return m;
}

// What expat reads of a text, in order: each element's name, each attribute as name=value and
// each run of text (the pieces expat hands over one after the other joined).
std::vector<std::string> expatReading(const std::string& text) {
    struct Reading {
        std::vector<std::string> values;
        std::string run;
        void endRun() {
            if (!run.empty()) values.push_back("text " + run);
            run.clear();
        }
    } reading;
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &reading);
    XML_SetElementHandler(
        p,
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* r = static_cast<Reading*>(data);
            r->endRun();
            r->values.push_back(std::string("<") + name);
            for (int i = 0; attrs[i]; i += 2) r->values.push_back(std::string(attrs[i]) + "=" + attrs[i + 1]);
        },
        [](void* data, const XML_Char* name) {
            auto* r = static_cast<Reading*>(data);
            r->endRun();
            r->values.push_back(std::string("/") + name);
        });
    XML_SetCharacterDataHandler(
        p, [](void* data, const XML_Char* s, int len) { static_cast<Reading*>(data)->run.append(s, len); });
    const bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    if (!ok) return {"expat rejected the text"};
    reading.endRun();
    return reading.values;
}

// Whether our unmarshal reads every value expat reads of the message's text: what ours read,
// written out again, reads the same to expat, value for value. An empty answer when it does;
// asked before either side is timed, so that both are timed on work that reads alike.
std::string readingsDiffer(const Message& m) {
    const std::string text = XMLParser::marshal(m);
    const auto back = XMLParser::unmarshal(text);
    if (!back) return "ours did not read the text";
    const auto theirs = expatReading(text);
    const auto ours = expatReading(XMLParser::marshal(*back));
    if (theirs.size() < 3) return "expat read nothing of the text";
    for (size_t i = 0; i < std::max(ours.size(), theirs.size()); ++i)
        if (i >= ours.size() || i >= theirs.size() || ours[i] != theirs[i])
            return "ours read " + (i < ours.size() ? ours[i] : "nothing") + " where expat read " +
                   (i < theirs.size() ? theirs[i] : "nothing");
    return "";
}

void marshal(benchmark::State& state, const Message& m) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = XMLParser::marshal(m);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void unmarshal(benchmark::State& state, const Message& m) {
    if (const std::string differ = readingsDiffer(m); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    const std::string text = XMLParser::marshal(m);
    for (auto _ : state) {
        auto back = XMLParser::unmarshal(text);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_MarshalKeepAlive(benchmark::State& s) {
    marshal(s, keepAlive());
}
void BM_UnmarshalKeepAlive(benchmark::State& s) {
    unmarshal(s, keepAlive());
}
void BM_MarshalLoginUser(benchmark::State& s) {
    marshal(s, loginUser());
}
void BM_UnmarshalLoginUser(benchmark::State& s) {
    unmarshal(s, loginUser());
}
void BM_MarshalGame30Args(benchmark::State& s) {
    marshal(s, gameMessage());
}
void BM_UnmarshalGame30Args(benchmark::State& s) {
    unmarshal(s, gameMessage());
}

// Expat on the same texts, visiting every attribute and every run of text, as the yardstick of
// the unmarshal benchmarks above (both sides first shown to read the same values, readingsDiffer): once with
// a parser made and freed for each message, as a reader that keeps no parser between messages would, and once
// with one parser reset between messages.
struct ExpatCount {
    std::size_t values = 0;
};

void countingHandlers(XML_Parser p, ExpatCount* count) {
    XML_SetUserData(p, count);
    XML_SetStartElementHandler(p, [](void* data, const XML_Char*, const XML_Char** attrs) {
        auto* c = static_cast<ExpatCount*>(data);
        for (int i = 0; attrs[i]; i += 2) c->values += attrs[i + 1][0] != 0;
    });
    XML_SetCharacterDataHandler(
        p, [](void* data, const XML_Char*, int len) { static_cast<ExpatCount*>(data)->values += len > 0; });
}

void expatFresh(benchmark::State& state, const Message& m) {
    if (const std::string differ = readingsDiffer(m); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    const std::string text = XMLParser::marshal(m);
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate("UTF-8");
        ExpatCount count;
        countingHandlers(p, &count);
        if (XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat rejected the text");
        XML_ParserFree(p);
        benchmark::DoNotOptimize(count.values);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void expatReused(benchmark::State& state, const Message& m) {
    if (const std::string differ = readingsDiffer(m); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    const std::string text = XMLParser::marshal(m);
    XML_Parser p = XML_ParserCreate("UTF-8");
    for (auto _ : state) {
        // A reset drops the handlers and the user data with the document.
        XML_ParserReset(p, "UTF-8");
        ExpatCount count;
        countingHandlers(p, &count);
        if (XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat rejected the text");
        benchmark::DoNotOptimize(count.values);
    }
    XML_ParserFree(p);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ExpatFreshKeepAlive(benchmark::State& s) {
    expatFresh(s, keepAlive());
}
void BM_ExpatReusedKeepAlive(benchmark::State& s) {
    expatReused(s, keepAlive());
}
void BM_ExpatFreshLoginUser(benchmark::State& s) {
    expatFresh(s, loginUser());
}
void BM_ExpatReusedLoginUser(benchmark::State& s) {
    expatReused(s, loginUser());
}
void BM_ExpatFreshGame30Args(benchmark::State& s) {
    expatFresh(s, gameMessage());
}
void BM_ExpatReusedGame30Args(benchmark::State& s) {
    expatReused(s, gameMessage());
}

// 64 KB of glued keep-alive frames (87 bytes each), read in 64000-byte chunks as the reader does.
void BM_FrameDecodeGlued(benchmark::State& state) {
    const std::string frame = RouterFrameCodec::encode(XMLParser::marshal(keepAlive()), false);
    std::string stream;
    while (stream.size() + frame.size() <= 65536) stream += frame;
    for (auto _ : state) {
        RouterFrameCodec codec(false);
        std::size_t taken = 0, frames = 0;
        while (taken < stream.size()) {
            taken +=
                codec.feed(reinterpret_cast<const uint8_t*>(stream.data()) + taken, stream.size() - taken);
            while (auto t = codec.next()) ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

// One compressed frame of about 9.9 KB.
void BM_FrameDecodeCompressed(benchmark::State& state) {
    std::string text;
    uint32_t x = 7;
    std::string frame;
    while (true) {
        text += static_cast<char>('a' + ((x = x * 1103515245u + 12345u) >> 16) % 26);
        if (text.size() % 256 != 0) continue;
        std::string f = RouterFrameCodec::encode(text, true);
        if (f.size() > 9900) break;
        frame = f;
    }
    for (auto _ : state) {
        RouterFrameCodec codec(true);
        codec.feed(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
        auto t = codec.next();
        benchmark::DoNotOptimize(t);
    }
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

}  // namespace

BENCHMARK(BM_MarshalKeepAlive);
BENCHMARK(BM_UnmarshalKeepAlive);
BENCHMARK(BM_MarshalLoginUser);
BENCHMARK(BM_UnmarshalLoginUser);
BENCHMARK(BM_MarshalGame30Args);
BENCHMARK(BM_UnmarshalGame30Args);
BENCHMARK(BM_ExpatFreshKeepAlive);
BENCHMARK(BM_ExpatReusedKeepAlive);
BENCHMARK(BM_ExpatFreshLoginUser);
BENCHMARK(BM_ExpatReusedLoginUser);
BENCHMARK(BM_ExpatFreshGame30Args);
BENCHMARK(BM_ExpatReusedGame30Args);
BENCHMARK(BM_FrameDecodeGlued);
BENCHMARK(BM_FrameDecodeCompressed);
