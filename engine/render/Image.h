// Image files: PNG (libpng) and JPEG (libjpeg-turbo), chosen by the file's first bytes, not its
// name (saved photos are JPEG data under .png names).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng::image {

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB32, rows top to bottom
};

// The largest picture decoded: 16 M pixels (4096 x 4096) and 8192 on a side, several times
// the largest picture the game ships or saves. A header that declares more is refused before
// anything is allocated for its pixels.
constexpr uint64_t kMaxPixels = 4096ull * 4096;
constexpr uint32_t kMaxSide = 8192;

// `maxPixels` lets a caller that knows its pictures are small refuse more (never above
// kMaxPixels).
std::optional<Decoded> decode(const std::vector<uint8_t>& bytes, uint64_t maxPixels = kMaxPixels);
std::optional<Decoded> decodeFile(const std::string& fullPath);
// Width and height from the header alone.
bool readSize(const std::string& fullPath, int& width, int& height);

// Encoders take premultiplied ARGB32 and write straight-alpha data.
std::vector<uint8_t> encodePNG(int width, int height, const uint32_t* pixels);
std::vector<uint8_t> encodeJPEG(int width, int height, const uint32_t* pixels, int quality = 90);

}  // namespace eng::image
