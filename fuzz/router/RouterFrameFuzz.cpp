// Router input as the reader meets it: arbitrary bytes through the frame decoder (the first byte
// chooses compression and how the bytes are cut into reads) and every frame's text through the
// message scanner. Decoding and scanning may refuse the input, never crash or grow without bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "gaming/client/messaging/RouterFrameCodec.h"
#include "gaming/client/xml/XMLParser.h"

using namespace gaming::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool compressed = data[0] & 1;
    const std::size_t chunk = 1 + (data[0] >> 1);
    ++data;
    --size;
    RouterFrameCodec frames(compressed, 1 << 16);
    try {
        std::size_t offset = 0;
        while (offset < size) {
            std::size_t n = std::min(chunk, size - offset);
            offset += frames.feed(data + offset, n);
            while (auto text = frames.next()) {
                try {
                    if (auto m = XMLParser::unmarshal(*text)) {
                        if (m->getType() && m->getService() && m->getFunction() &&
                            m->getFunction()->getName()) {
                            bool named = true;
                            for (const auto& a : m->getFunction()->getArgument())
                                named = named && a.getName();
                            if (named) (void)XMLParser::marshal(*m);
                        }
                    }
                } catch (const XMLParserException&) {
                }
            }
        }
    } catch (const RouterFrameException&) {
    }
    // The scanner also meets texts that did not come through a frame.
    try {
        (void)XMLParser::unmarshal(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const XMLParserException&) {
    }
    return 0;
}
