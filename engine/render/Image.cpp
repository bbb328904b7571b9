// Image codecs: PNG through libpng's simplified API, JPEG through libjpeg-turbo. The codec is
// picked by the first bytes of the data, never by the file name. Decoded pixels are converted
// once to premultiplied ARGB32; encoders take premultiplied pixels and write straight alpha.
#include "engine/render/Image.h"

#include <png.h>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/base/Log.h"

namespace eng::image {
namespace {

// A hostile header can claim anything: sizes are checked before pixels are allocated.
bool sizeAcceptable(uint64_t w, uint64_t h, uint64_t maxPixels = kMaxPixels) {
    // The side checks run before the multiplication, so w * h stays within 8192 * 8192 and cannot
    // overflow. A caller's maxPixels can lower the limit but not raise it: 8192 x 2048 is exactly
    // kMaxPixels and passes, 8192 x 2049 does not.
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= std::min(maxPixels, kMaxPixels);
}

// A progressive JPEG may carry any number of scans, each a pass over the whole picture; ours
// have one, and real cameras' about ten.
constexpr int kMaxJpegScans = 100;

bool isPNG(const uint8_t* p, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length is tested first, so an empty or short buffer is not read.
    return n >= 8 && std::memcmp(p, sig, 8) == 0;
}
bool isJPEG(const uint8_t* p, size_t n) { return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

inline uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 255) return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    // A fully clear pixel loses its colour here and becomes plain 0, so decoding and encoding
    // again does not restore it.
    if (a == 0) return 0;
    auto mul = [a](uint8_t c) {
        // Rounded c * a / 255 without a division. For c = 200, a = 128: t = 25728, t >> 8 = 100,
        // and (25728 + 100) >> 8 = 100.
        unsigned t = unsigned(c) * a + 128;
        return uint32_t((t + (t >> 8)) >> 8);
    };
    return (uint32_t(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// Premultiplied ARGB32 to straight RGBA bytes.
void unpremultiplyRow(const uint32_t* src, int n, uint8_t* out) {
    for (int i = 0; i < n; ++i) {
        uint32_t p = src[i];
        unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Alpha 0 would divide by zero, and at 255 the colour is already straight. Adding a / 2
        // rounds to nearest, and the clamp handles a colour larger than its alpha. The round trip
        // can lose a step: 200 at alpha 128 is stored as 100 and comes back as (25500 + 64) / 128
        // = 199.
        if (a != 0 && a != 255) {
            r = std::min(255u, (r * 255 + a / 2) / a);
            g = std::min(255u, (g * 255 + a / 2) / a);
            b = std::min(255u, (b * 255 + a / 2) / a);
        }
        out[4 * i] = uint8_t(r);
        out[4 * i + 1] = uint8_t(g);
        out[4 * i + 2] = uint8_t(b);
        out[4 * i + 3] = uint8_t(a);
    }
}

std::optional<Decoded> decodePNG(const std::vector<uint8_t>& bytes, uint64_t maxPixels) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        logWarning("PNG: %s", img.message);
        return std::nullopt;
    }
    if (!sizeAcceptable(img.width, img.height, maxPixels)) {
        logWarning("PNG: picture of %ux%u refused", img.width, img.height);
        png_image_free(&img);
        return std::nullopt;
    }
    img.format = PNG_FORMAT_RGBA;
    // Not zero-filled: a file that ends early costs no more than what it holds.
    std::unique_ptr<uint8_t[]> rgba(new uint8_t[PNG_IMAGE_SIZE(img)]);
    if (!png_image_finish_read(&img, nullptr, rgba.get(), 0, nullptr)) {
        logWarning("PNG: %s", img.message);
        png_image_free(&img);
        return std::nullopt;
    }
    Decoded d;
    d.width = int(img.width);
    d.height = int(img.height);
    d.pixels.resize(size_t(d.width) * size_t(d.height));
    for (size_t i = 0; i < d.pixels.size(); ++i)
        d.pixels[i] = premultiply(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
    return d;
}

// mgr has to stay the first member: the callbacks receive a pointer to it and cast that to the
// whole JpegError.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this callback to return, and its default one ends the process. The text
// is formatted before the jump because the setjmp branch logs it. Both the decoder and the encoder
// install it, so each must have called setjmp before libjpeg can fail.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}
// Warnings are quiet, except that picture data ending early (the file, or the scan at a marker)
// is an error: the rest of the picture would be made up, and a few hundred bytes could make a
// picture of any size cost its full decode.
void jpegWarning(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for warnings and 0 or more for trace messages. Going through error_exit
    // reuses msg_code, so the log shows the warning's own text.
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) (*cinfo->err->error_exit)(cinfo);
}
void jpegSilent(j_common_ptr, int) {}

// Called by libjpeg as its progress monitor while it works. Scan 100 is still accepted; reaching
// scan 101 abandons the picture through the same jump as a library error.
void jpegCountScans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxJpegScans);
        longjmp(err->jump, 1);
    }
}

// Kept free of C++ objects with destructors between setjmp and longjmp.
bool decodeJPEGInto(const std::vector<uint8_t>& bytes, uint64_t maxPixels, Decoded& d) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegWarning;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegCountScans;
    err.message[0] = 0;
    uint8_t* volatile row = nullptr;  // volatile: its value must survive the longjmp
    if (setjmp(err.jump)) {
        logWarning("JPEG: %s", err.message);
        jpeg_destroy_decompress(&cinfo);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAcceptable(cinfo.image_width, cinfo.image_height, maxPixels)) {
        std::snprintf(err.message, sizeof err.message, "picture of %ux%u refused", cinfo.image_width,
                      cinfo.image_height);
        longjmp(err.jump, 1);
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    d.width = int(cinfo.output_width);
    d.height = int(cinfo.output_height);
    // Reserved, not filled: rows are added as they are decoded, so data that ends early has
    // cost only the rows it held.
    d.pixels.reserve(size_t(d.width) * size_t(d.height));
    row = static_cast<uint8_t*>(std::malloc(size_t(d.width) * 3));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
            std::snprintf(err.message, sizeof err.message, "no scanline at row %u", cinfo.output_scanline);
            longjmp(err.jump, 1);
        }
        d.pixels.resize(d.pixels.size() + size_t(d.width));
        uint32_t* out = d.pixels.data() + d.pixels.size() - size_t(d.width);
        for (int x = 0; x < d.width; ++x)
            out[x] = 0xFF000000u | (uint32_t(row[3 * x]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    return true;
}

// False means the file could not be opened. An empty file gives true with an empty vector, and
// with a limit at most that many leading bytes are kept.
bool readFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    if (limit == SIZE_MAX) {
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        out.resize(limit);
        in.read(reinterpret_cast<char*>(out.data()), std::streamsize(limit));
        // A file shorter than the limit sets the stream's fail state, which is expected; gcount
        // gives the bytes really read.
        out.resize(size_t(in.gcount()));
    }
    return true;
}

}  // namespace

std::optional<Decoded> decode(const std::vector<uint8_t>& bytes, uint64_t maxPixels) {
    if (isPNG(bytes.data(), bytes.size())) return decodePNG(bytes, maxPixels);
    if (isJPEG(bytes.data(), bytes.size())) {
        Decoded d;
        if (decodeJPEGInto(bytes, maxPixels, d)) return d;
        return std::nullopt;
    }
    logWarning("image: unknown format (%zu bytes)", bytes.size());
    return std::nullopt;
}

std::optional<Decoded> decodeFile(const std::string& fullPath) {
    std::vector<uint8_t> bytes;
    if (!readFile(fullPath, bytes)) return std::nullopt;
    return decode(bytes);
}

bool readSize(const std::string& fullPath, int& width, int& height) {
    width = height = 0;
    std::vector<uint8_t> b;
    if (!readFile(fullPath, b, 256 * 1024)) return false;
    if (isPNG(b.data(), b.size())) {
        if (b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0) return false;
        auto be32 = [&](size_t i) {
            return (uint32_t(b[i]) << 24) | (uint32_t(b[i + 1]) << 16) | (uint32_t(b[i + 2]) << 8) | b[i + 3];
        };
        uint32_t w = be32(16), h = be32(20);
        if (!sizeAcceptable(w, h)) return false;
        width = int(w);
        height = int(h);
        return true;
    }
    if (isJPEG(b.data(), b.size())) {
        size_t i = 2;
        while (i + 4 <= b.size()) {
            if (b[i] != 0xFF) return false;
            uint8_t marker = b[i + 1];
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            size_t len = (size_t(b[i + 2]) << 8) | b[i + 3];
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                if (i + 9 > b.size()) return false;
                uint32_t h = (uint32_t(b[i + 5]) << 8) | b[i + 6];
                uint32_t w = (uint32_t(b[i + 7]) << 8) | b[i + 8];
                if (!sizeAcceptable(w, h)) return false;
                width = int(w);
                height = int(h);
                return true;
            }
            if (len < 2) return false;
            i += 2 + len;
        }
    }
    return false;
}

std::vector<uint8_t> encodePNG(int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels) return {};
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        unpremultiplyRow(pixels + size_t(y) * size_t(width), width, rgba.data() + size_t(y) * size_t(width) * 4);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        logError("PNG: %s", img.message);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        logError("PNG: %s", img.message);
        return {};
    }
    out.resize(size);
    return out;
}

namespace {
// Kept free of C++ objects with destructors between setjmp and longjmp.
bool encodeJPEGInto(int width, int height, const uint32_t* pixels, int quality, uint8_t** mem, unsigned long* memSize) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilent;
    uint8_t* volatile row = nullptr;  // volatile: its value must survive the longjmp
    if (setjmp(err.jump)) {
        logError("JPEG: %s", err.message);
        jpeg_destroy_compress(&cinfo);
        std::free(row);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, mem, memSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    row = static_cast<uint8_t*>(std::malloc(size_t(width) * 3));
    while (cinfo.next_scanline < cinfo.image_height) {
        // JPEG has no alpha: premultiplied colour is the picture over black.
        const uint32_t* src = pixels + size_t(cinfo.next_scanline) * size_t(width);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(src[x] >> 16);
            row[3 * x + 1] = uint8_t(src[x] >> 8);
            row[3 * x + 2] = uint8_t(src[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(row);
    return true;
}
}  // namespace

std::vector<uint8_t> encodeJPEG(int width, int height, const uint32_t* pixels, int quality) {
    if (width <= 0 || height <= 0 || !pixels) return {};
    uint8_t* mem = nullptr;
    unsigned long memSize = 0;
    std::vector<uint8_t> out;
    // Out-of-range quality is pulled in rather than refused: 0 becomes 1 and 150 becomes 100. On
    // failure the returned vector stays empty.
    if (encodeJPEGInto(width, height, pixels, std::clamp(quality, 1, 100), &mem, &memSize) && mem)
        out.assign(mem, mem + memSize);
    std::free(mem);
    return out;
}

}  // namespace eng::image
