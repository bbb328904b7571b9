#include "engine/audio/AudioEngine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Decimal.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace eng {
namespace {

float clamp01(float v) {
    if (!(v >= 0)) return 0;  // NaN too
    return v > 1 ? 1 : v;
}

}  // namespace

namespace audio_detail {

uint32_t TracedAudio::nextId() {
    if (++m_lastId == 0) m_lastId = 1;
    return m_lastId;
}

void TracedAudio::traceEffect(const std::string& file, uint32_t id, bool loop) {
    trace::event("effect", {{"file", file}, {"id", id}, {"loop", loop}});
}

void TracedAudio::traceStop(uint32_t id) { trace::event("stop_effect", {{"id", id}}); }

void TracedAudio::traceSimple(const char* kind) { trace::event(kind); }

void TracedAudio::traceMusic(const std::string& file, bool loop) {
    trace::event("music", {{"file", file}, {"loop", loop}});
}

float TracedAudio::storeEffectsVolume(float v) {
    m_effectsVolume = clamp01(v);
    trace::event("volume", {{"which", "effects"}, {"value", shortestDecimal(m_effectsVolume)}});
    return m_effectsVolume;
}

float TracedAudio::storeMusicVolume(float v) {
    m_musicVolume = clamp01(v);
    trace::event("volume", {{"which", "music"}, {"value", shortestDecimal(m_musicVolume)}});
    return m_musicVolume;
}

void TracedAudio::reportUnplayable(const std::string& file, const char* why) {
    logWarning("cannot play sound %s: %s", file.c_str(), why);
    trace::missing(file);
}

}  // namespace audio_detail

// ---- mp3 length: walk the MPEG audio frame headers ----------------------------------------

namespace {

struct FrameHeader {
    size_t length = 0;     // bytes, header included
    unsigned samples = 0;  // per channel
    unsigned sampleRate = 0;
    size_t sideInfo = 0;  // bytes of side information after the header (layer III)
    bool crc = false;
};

// Decodes the 4-byte header at p. False if it is not a valid frame header.
bool parseHeader(const uint8_t* p, FrameHeader& h) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    int version = (p[1] >> 3) & 3;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    int bitrateIndex = (p[2] >> 4) & 15;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const unsigned rates[3] = {44100, 48000, 32000};
    static const unsigned short kbps[2][3][15] = {
        // MPEG 1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG 2 and 2.5: layer I, II, III
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    bool mpeg1 = version == 3;
    int layerNumber = 4 - layer;  // 1, 2 or 3
    unsigned rate = rates[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
    unsigned bitrate = kbps[mpeg1 ? 0 : 1][layerNumber - 1][bitrateIndex] * 1000u;
    if (layerNumber == 1) {
        h.samples = 384;
        h.length = (12 * bitrate / rate + static_cast<unsigned>(padding)) * 4;
    } else {
        h.samples = (layerNumber == 3 && !mpeg1) ? 576 : 1152;
        unsigned factor = (layerNumber == 3 && !mpeg1) ? 72 : 144;
        h.length = factor * bitrate / rate + static_cast<unsigned>(padding);
    }
    h.sampleRate = rate;
    bool mono = ((p[3] >> 6) & 3) == 3;
    h.sideInfo = layerNumber == 3 ? (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17)) : 0;
    h.crc = (p[1] & 1) == 0;
    return h.length >= 4;
}

}  // namespace

double mp3DurationSeconds(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return 0;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return audio_detail::mp3Duration(data.data(), data.size());
}

double audio_detail::mp3Duration(const uint8_t* data, size_t n) {
    size_t pos = 0;
    // ID3v2 tags at the start (there may be more than one).
    while (n - pos >= 10 && data[pos] == 'I' && data[pos + 1] == 'D' && data[pos + 2] == '3') {
        size_t size = (size_t(data[pos + 6] & 0x7F) << 21) | (size_t(data[pos + 7] & 0x7F) << 14) |
                      (size_t(data[pos + 8] & 0x7F) << 7) | size_t(data[pos + 9] & 0x7F);
        size_t total = 10 + size + ((data[pos + 5] & 0x10) ? 10 : 0);
        if (total > n - pos) return 0;
        pos += total;
    }
    double seconds = 0;
    bool first = true;
    uint64_t samples = 0;
    unsigned rate = 0, trimmed = 0;
    while (n - pos >= 4) {
        FrameHeader h;
        if (!parseHeader(&data[pos], h) || h.length > n - pos) {
            // Not a frame here (junk or a trailing tag): look for the next one that is followed by
            // another header or ends the file, so stray 0xFF bytes do not count as frames.
            size_t next = pos + 1;
            for (; n - next >= 4; ++next) {
                FrameHeader g;
                if (!parseHeader(&data[next], g) || g.length > n - next) continue;
                size_t after = next + g.length;
                FrameHeader k;
                if (after == n || (n - after >= 4 && parseHeader(&data[after], k))) break;
            }
            if (n - next < 4) break;
            pos = next;
            continue;
        }
        if (first) {
            first = false;
            // A Xing / Info / VBRI frame describes the stream and holds no sound.
            size_t tag = pos + 4 + (h.crc ? 2 : 0) + h.sideInfo;
            auto has = [&](size_t at, const char* id) {
                return at + 4 <= pos + h.length && std::equal(id, id + 4, data + at);
            };
            if ((has(tag, "Xing") || has(tag, "Info")) && tag + 8 <= pos + h.length) {
                // The encoder's tag after the Xing fields tells how many samples of silence it
                // added at the start and the end; decoders drop them, and so do we.
                uint32_t flags = (uint32_t(data[tag + 4]) << 24) | (uint32_t(data[tag + 5]) << 16) |
                                 (uint32_t(data[tag + 6]) << 8) | uint32_t(data[tag + 7]);
                size_t lame = tag + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) +
                              ((flags & 8) ? 4 : 0);
                if (has(lame, "LAME") || has(lame, "Lavc") || has(lame, "Lavf")) {
                    if (lame + 24 <= pos + h.length) {
                        const uint8_t* d = data + lame + 21;
                        trimmed = ((unsigned(d[0]) << 4) | (d[1] >> 4)) + (((unsigned(d[1]) & 15) << 8) | d[2]);
                    }
                }
                pos += h.length;
                continue;
            }
            if (has(pos + 36, "VBRI")) {
                pos += h.length;
                continue;
            }
        }
        samples += h.samples;
        rate = h.sampleRate;
        seconds += double(h.samples) / double(h.sampleRate);
        pos += h.length;
    }
    if (trimmed > 0 && trimmed < samples && rate > 0) seconds -= double(trimmed) / double(rate);
    return seconds;
}

}  // namespace eng
