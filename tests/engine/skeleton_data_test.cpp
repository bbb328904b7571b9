#include "engine/fx/SkeletonData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/fx/Skeleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/SkeletonTestFiles.h"

namespace fs = std::filesystem;

namespace {

// Uses EXPECT because ASSERT returns without a value, which a function returning an atlas cannot
// do.
eng::SkeletonAtlas fishAtlas() {
    eng::SkeletonAtlas atlas;
    std::string error;
    EXPECT_TRUE(eng::parseSkeletonAtlas(gdtest::kFishAtlas, atlas, error)) << error;
    return atlas;
}

TEST(SkeletonAtlasTest, ReadsPageAndRegions) {
    eng::SkeletonAtlas atlas;
    std::string error;
    // Windows line ends, blank lines and properties we do not use are fine.
    std::string text =
        "\r\nFish.png\r\nsize: 256,128\r\nformat: RGBA8888\r\n\r\nbody\r\n  rotate: false\r\n"
        "  xy: 3,4\r\n  size: 100,50\r\n";
    ASSERT_TRUE(eng::parseSkeletonAtlas(text, atlas, error)) << error;
    EXPECT_EQ(atlas.page, "Fish.png");
    EXPECT_EQ(atlas.width, 256);
    EXPECT_EQ(atlas.height, 128);
    ASSERT_EQ(atlas.regions.size(), 1u);
    const eng::SkeletonRegion* body = atlas.find("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->x, 3);
    EXPECT_EQ(body->y, 4);
    EXPECT_EQ(body->width, 100);
    EXPECT_EQ(body->height, 50);
    // What we write reads back the same.
    eng::SkeletonAtlas again;
    ASSERT_TRUE(eng::parseSkeletonAtlas(eng::skeletonAtlasToText(atlas), again, error));
    EXPECT_EQ(eng::skeletonAtlasToText(again), eng::skeletonAtlasToText(atlas));
}

TEST(SkeletonAtlasTest, RejectsBrokenAtlases) {
    const char* cases[] = {
        "",
        "Fish.png\n",                                           // no page size
        "Fish.png\nsize: 256\nbody\n  xy: 0,0\n  size: 1,1\n",  // size needs two numbers
        "Fish.png\nsize: 256,128\nbody\n  xy: 0,0\n",           // region without size
        "Fish.png\nsize: 256,128\nbody\n  xy: -1,0\n  size: 1,1\n",
        "Fish.png\nsize: 256,128\nbody\n  xy: 200,0\n  size: 100,10\n",  // outside the page
        "Fish.png\nsize: 256,128\nbody\n  xy: 0,0\n  size: 1,1\nbody\n  xy: 0,0\n  size: 1,1\n",
        "Fish.png\nsize: 256,128\n  xy: 0,0\n",  // property before any region
        "Fish.png\nsize: 99999999999,1\n",
    };
    for (const char* text : cases) {
        eng::SkeletonAtlas atlas;
        std::string error;
        EXPECT_FALSE(eng::parseSkeletonAtlas(text, atlas, error)) << text;
        EXPECT_EQ(error, "Error reading atlas file.") << text;
        EXPECT_TRUE(atlas.regions.empty());
    }
}

TEST(SkeletonJsonTest, ReadsBonesSlotsSkinsAndAnimationsAtScale) {
    std::string error;
    auto data = eng::parseSkeletonJson(gdtest::kFishJson, fishAtlas(), 0.5f, error);
    ASSERT_TRUE(data) << error;
    EXPECT_FLOAT_EQ(data->width, 70);
    ASSERT_EQ(data->bones.size(), 3u);
    EXPECT_EQ(data->bones[2].name, "tail");
    // The parent is an index into bones, and a parent stands before its children;
    // RejectsBrokenSkeletons has a case for the other order.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(data->bones[1].x, 5);
    EXPECT_FLOAT_EQ(data->bones[1].y, 10);
    ASSERT_EQ(data->slots.size(), 2u);
    EXPECT_EQ(data->slots[0].name, "tail");  // draw order is the file's order
    // The slot leads to an attachment, and the attachment to a region by its index in the data's
    // own atlas.
    const eng::SkeletonAttachment* tail = data->attachmentFor(data->slots[0]);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(data->atlas.regions[size_t(tail->regionIndex)].name, "tail");
    EXPECT_FLOAT_EQ(tail->x, -10);
    EXPECT_FLOAT_EQ(tail->width, 20);
    EXPECT_EQ(eng::skeletonAnimationNames(*data), (std::vector<std::string>{"Idle", "Swim", "Turn"}));
    const auto& idle = data->animations.at("Idle");
    // Seconds stay as they are under the scale of 0.5.
    EXPECT_FLOAT_EQ(idle.duration, 2);
    ASSERT_EQ(idle.bones.size(), 1u);
    EXPECT_FLOAT_EQ(idle.bones[0].translate[1].b, 5);  // translate keys are lengths: scaled
    const auto& swim = data->animations.at("Swim");
    float angle = 0, unused = 0;
    // Only a bone with rotate keys is sampled. Rotation uses the first value alone, so the second
    // goes to a dummy. Swim turns the tail 15 degrees by 0.5 s, so 0.25 s gives 7.5; a scaled
    // angle would be 3.75.
    for (const auto& t : swim.bones)
        if (!t.rotate.empty()) eng::sampleSkeletonKeys(t.rotate, 0.25f, angle, unused);
    EXPECT_FLOAT_EQ(angle, 7.5f);  // rotations are not scaled; linear between keys
}

TEST(SkeletonJsonTest, KeySamplingHoldsTheEndsAndInterpolatesBetween) {
    // A key is a time and two values. Two keys at time 2 make a jump: just before it the values
    // near 20 and 4, and at 2 itself the later key wins with 30 and 6. Time 3 is halfway from
    // there to the key at 4, giving 35 and 7.
    std::vector<eng::SkeletonKey> keys = {{1, 10, 0}, {2, 20, 4}, {2, 30, 6}, {4, 40, 8}};
    struct Case {
        float time, a, b;
    } cases[] = {{0, 10, 0}, {1, 10, 0}, {1.5f, 15, 2}, {2, 30, 6}, {3, 35, 7}, {9, 40, 8}};
    for (const auto& c : cases) {
        // No case expects -1, so an output left unwritten fails the check.
        float a = -1, b = -1;
        eng::sampleSkeletonKeys(keys, c.time, a, b);
        EXPECT_FLOAT_EQ(a, c.a) << c.time;
        EXPECT_FLOAT_EQ(b, c.b) << c.time;
    }
}

TEST(SkeletonJsonTest, RejectsBrokenSkeletons) {
    auto atlas = fishAtlas();
    struct Case {
        const char* json;
        bool parserError;  // the json parser's own message rather than ours
    } cases[] = {
        {"{\"bones\": [", true},
        {"", true},
        {R"({"bones": [{"name": "a", "x": 111E612}]})", true},  // overflows a double
        {"[]", false},
        {"{}", false},                                                           // no bones
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", false},  // parent later
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", false},
        {R"({"bones": [{"name": "a", "x": "far"}]})", false},
        {R"({"bones": [{"name": "a", "x": 1e300}]})", false},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", false},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"x": {"region": "fin"}}}}})",
         false},                                                                       // region absent
        {R"({"bones": [{"name": "a"}], "skins": {"default": {"nope": {}}}})", false},  // unknown slot
        {R"({"bones": [{"name": "a"}], "animations": {"m": {"bones": {"zz": {}}}}})", false},
        {R"({"bones": [{"name": "a"}], "animations": {"m": {"bones": {"a": {"rotate":
             [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}}})",
         false},  // keys out of order
        {R"({"bones": [{"name": "a"}], "animations": {"m": {"duration": -1}}})", false},
        {R"({"bones": [{"name": "a"}], "animations": {"m": {"bones": {"a": {"scale": 3}}}}})", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(eng::parseSkeletonJson(c.json, atlas, 1, error)) << c.json;
        if (c.parserError) {
            EXPECT_EQ(error.rfind("[json.exception.", 0), 0u) << error;
        } else {
            EXPECT_EQ(error, "Error reading skeleton data file.") << c.json;
        }
    }
}

TEST(SkeletonJsonTest, WrittenDataReadsBackTheSame) {
    std::string error;
    auto atlas = fishAtlas();
    auto first = eng::parseSkeletonJson(gdtest::kFishJson, atlas, 0.3f, error);
    ASSERT_TRUE(first) << error;
    auto written = eng::skeletonDataToJson(*first).dump();
    // The written lengths already carry the 0.3, so they are read at scale 1; reading at 0.3 again
    // would shrink them twice.
    auto second = eng::parseSkeletonJson(written, atlas, 1, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(eng::skeletonDataToJson(*second).dump(), written);
}

class SkeletonFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("gd_skel_" + std::to_string(::getpid()));
        fs::create_directories(dir / "fx");
        std::ofstream(dir / "fx" / "Fish.atlas") << gdtest::kFishAtlas;
        std::ofstream(dir / "fx" / "Fish.json") << gdtest::kFishJson;
        std::ofstream(dir / "fx" / "Broken.json") << "{\"bones\": [}";
        std::ofstream(dir / "fx" / "Empty.json") << "{}";
        // Atlases whose page would be read from outside the asset folder.
        const std::string regions = std::string(gdtest::kFishAtlas).substr(std::string("Fish.png\n").size());
        // Here regions is the fish atlas without its first line, so these two files differ from
        // Fish.atlas only in the page name. From fx, two steps up lands one level above the asset
        // folder.
        std::ofstream(dir / "fx" / "Up.atlas") << "../../secret.png\n" << regions;
        std::ofstream(dir / "fx" / "Absolute.atlas") << "/tmp/secret.png\n" << regions;
        eng::FileUtils::instance().setAssetPaths({dir.string()});
        eng::setLogToStderr(false);
        eng::trace::captureToMemory(true);
        eng::trace::clearMemory();
    }
    // Log and trace settings belong to the whole process, so they are put back for the tests that
    // follow. The error code form of remove_all reports a failure without throwing.
    void TearDown() override {
        eng::trace::captureToMemory(false);
        eng::trace::clearMemory();
        eng::setLogToStderr(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Reduces the captured trace to log texts and missing-file events, in the order they came.
    // Other events are dropped, so a test can compare the whole list exactly.
    static std::vector<std::string> logs() {
        std::vector<std::string> out;
        for (const auto& line : eng::trace::memoryLines()) {
            auto j = nlohmann::json::parse(line);
            if (j["ev"] == "log") out.push_back(j["text"]);
            if (j["ev"] == "missing") out.push_back("missing " + j["file"].get<std::string>());
        }
        return out;
    }
    fs::path dir;
};

TEST_F(SkeletonFilesTest, LoadsFromTheAssetFolderAndReportsFailures) {
    auto data = eng::loadSkeletonData("fx/Fish.json", "fx/Fish.atlas", 1);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->atlas.page, "fx/Fish.png") << "the page sits beside its atlas";
    EXPECT_TRUE(logs().empty());

    struct Case {
        const char* json;
        const char* atlas;
        std::vector<std::string> logged;
    } cases[] = {
        {"fx/Fish.json", "fx/Gone.atlas", {"missing fx/Gone.atlas", "Error reading atlas file."}},
        {"fx/Gone.json", "fx/Fish.atlas", {"missing fx/Gone.json", "Error reading skeleton data file."}},
        {"fx/Empty.json", "fx/Fish.atlas", {"Error reading skeleton data file."}},
        {"fx/Fish.json", "fx/Fish.json", {"Error reading atlas file."}},
        {"fx/Fish.json",
         "fx/Up.atlas",
         {"atlas file fx/Up.atlas: page picture \"../../secret.png\" refused: it must name a file inside the "
          "asset folders"}},
        {"fx/Fish.json",
         "fx/Absolute.atlas",
         {"atlas file fx/Absolute.atlas: page picture \"/tmp/secret.png\" refused: it must name a file inside "
          "the asset folders"}},
    };
    for (const auto& c : cases) {
        eng::trace::clearMemory();
        EXPECT_FALSE(eng::loadSkeletonData(c.json, c.atlas, 1)) << c.json << " " << c.atlas;
        EXPECT_EQ(logs(), c.logged) << c.json << " " << c.atlas;
    }
    eng::trace::clearMemory();
    EXPECT_FALSE(eng::loadSkeletonData("fx/Broken.json", "fx/Fish.atlas", 1));
    auto logged = logs();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("parse error"), std::string::npos) << "the parser's own message: " << logged[0];
}

}  // namespace
