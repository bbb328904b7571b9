// Small mp3 files made on the spot for the sound tests: MPEG-1 layer III frames of silence
// (128 kbit/s, 44.1 kHz, 1152 samples = 26.12 ms each), with an optional ID3v2 tag in front
// and an optional Info frame describing the stream.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace gdtest {

inline constexpr double kMp3FrameSeconds = 1152.0 / 44100.0;

// `trim`: with the Info frame, an encoder tag saying that many samples of padding (split
// between the start and the end) are not sound.
inline std::vector<uint8_t> silentMp3(int frames, bool id3 = false, bool infoFrame = false, unsigned trim = 0) {
    std::vector<uint8_t> out;
    if (id3) {
        // "ID3", version 3.0, no flags, syncsafe size 300, then 300 bytes of tag body.
        const uint8_t header[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x02, 0x2C};
        out.insert(out.end(), header, header + 10);
        out.insert(out.end(), 300, 0xFF);  // 0xFF bytes inside the tag must not look like frames
    }
    auto frame = [&](bool info) {
        // 0xFFFB: MPEG-1 layer III without CRC; 0x90: 128 kbit/s, 44.1 kHz, no padding;
        // 0x64: joint stereo. 144 * 128000 / 44100 = 417 bytes.
        size_t start = out.size();
        const uint8_t h[4] = {0xFF, 0xFB, 0x90, 0x64};
        out.insert(out.end(), h, h + 4);
        out.resize(start + 417, 0);
        if (info) {
            // Info, then 4 bytes of flags (none: no optional fields), then the encoder's tag,
            // whose bytes 21-23 hold 12 bits of start delay and 12 bits of end padding.
            size_t at = start + 4 + 32;
            const char tag[] = "Info";
            std::copy(tag, tag + 4, out.begin() + static_cast<long>(at));
            if (trim) {
                const char lame[] = "LAME3.100";
                std::copy(lame, lame + 9, out.begin() + static_cast<long>(at + 8));
                unsigned delay = trim / 2, padding = trim - trim / 2;
                out[at + 8 + 21] = uint8_t(delay >> 4);
                out[at + 8 + 22] = uint8_t(((delay & 15) << 4) | (padding >> 8));
                out[at + 8 + 23] = uint8_t(padding & 255);
            }
        }
    };
    if (infoFrame) frame(true);
    for (int i = 0; i < frames; ++i) frame(false);
    return out;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gdtest
