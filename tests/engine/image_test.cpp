// Image decoding under hostile headers: a picture that declares more than the game can use is
// refused before its pixels are allocated, and a short file costs only what it holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/render/Image.h"

#include <jpeglib.h>

using namespace eng;

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putBE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A real 16 x 16 picture whose header is rewritten to declare w x h; its data stays 16 x 16.
std::vector<uint8_t> pngDeclaring(uint32_t w, uint32_t h) {
    std::vector<uint32_t> px(16 * 16, 0xFF336699u);
    std::vector<uint8_t> png = image::encodePNG(16, 16, px.data());
    putBE32(png, 16, w);  // IHDR: length, type, then width and height
    putBE32(png, 20, h);
    putBE32(png, 29, crc32(&png[12], 17));
    return png;
}

std::vector<uint8_t> jpegDeclaring(uint32_t w, uint32_t h) {
    std::vector<uint32_t> px(16 * 16, 0xFF336699u);
    std::vector<uint8_t> jpg = image::encodeJPEG(16, 16, px.data());
    for (size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {  // baseline frame header: height, then width
            jpg[i + 5] = uint8_t(h >> 8), jpg[i + 6] = uint8_t(h);
            jpg[i + 7] = uint8_t(w >> 8), jpg[i + 8] = uint8_t(w);
            return jpg;
        }
    ADD_FAILURE() << "no frame header in the encoded JPEG";
    return jpg;
}

// A progressive JPEG of `scans` scans (at most 1 + 3 x 63): the DC scan, then one scan for each
// AC coefficient of each colour.
std::vector<uint8_t> progressiveJpeg(int scans) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    std::vector<jpeg_scan_info> script;
    script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63 && int(script.size()) < scans; ++k)
        for (int comp = 0; comp < 3 && int(script.size()) < scans; ++comp)
            script.push_back({1, {comp, 0, 0, 0}, k, k, 0, 0});
    c.scan_info = script.data();
    c.num_scans = int(script.size());
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(16 * 3, 128);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(mem, mem + size);
    std::free(mem);
    return out;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        trace::captureToMemory(true);
        trace::clearMemory();
    }
    void TearDown() override {
        trace::captureToMemory(false);
        setLogToStderr(true);
    }
    static bool loggedRefusal() {
        for (const std::string& line : trace::memoryLines())
            if (line.find("refused") != std::string::npos) return true;
        return false;
    }
};

TEST_F(ImageTest, DeclaredSizeBeyondTheLimitIsRefusedBeforeDecoding) {
    struct Case {
        uint32_t w, h;
        bool tooLarge;
    };
    const Case cases[] = {
        {2304, 8193, true},   // a 221-byte JPEG once cost 74 MB and 0.7 s with this header
        {4097, 4096, true},   // one row past 16 M pixels
        {8193, 2, true},      // too wide, though few pixels
        {4096, 4096, false},  // at the limit: passes the check, then fails on its short data
        {8192, 2, false},
    };
    for (const Case& c : cases) {
        for (bool png : {true, false}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (png ? " PNG" : " JPEG"));
            trace::clearMemory();
            const std::vector<uint8_t> bytes = png ? pngDeclaring(c.w, c.h) : jpegDeclaring(c.w, c.h);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(image::decode(bytes));
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(loggedRefusal(), c.tooLarge);
            // A full-size decode of these headers took 0.7 s; a refusal takes milliseconds, and
            // stays far below that under the sanitizers on a busy two-core machine.
            EXPECT_LT(took, 0.3) << "a few hundred bytes must not cost a full-size decode";
        }
    }
}

TEST_F(ImageTest, ProgressiveJpegWithEndlessScansIsRefused) {
    // Each scan is a pass over the whole picture: a small file of many scans costs many decodes.
    EXPECT_TRUE(image::decode(progressiveJpeg(64)));
    EXPECT_FALSE(image::decode(progressiveJpeg(190)));
    bool said = false;
    for (const std::string& line : trace::memoryLines()) said |= line.find("more than 100 scans") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(ImageTest, PicturesAtTheSizeTheGameUsesStillDecode) {
    std::vector<uint32_t> px(768 * 1500, 0xFF204060u);  // the studio's photo
    auto jpg = image::decode(image::encodeJPEG(768, 1500, px.data()));
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->pixels.size(), px.size());
    auto png = image::decode(image::encodePNG(768, 1500, px.data()));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixels.size(), px.size());
}

TEST_F(ImageTest, CallerBudgetRefusesSmallerPicturesButNeverRaisesTheLimit) {
    std::vector<uint32_t> px(64 * 64, 0xFF204060u);
    const std::vector<uint8_t> png = image::encodePNG(64, 64, px.data());
    EXPECT_TRUE(image::decode(png, 64 * 64));
    EXPECT_FALSE(image::decode(png, 64 * 63));
    trace::clearMemory();
    EXPECT_FALSE(image::decode(pngDeclaring(4097, 4096), ~0ull));
    EXPECT_TRUE(loggedRefusal());
}

}  // namespace
