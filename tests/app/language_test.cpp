// What a child of each language gets: the voice line the sound engine really read and the hint
// board the texture cache really loaded come from that language's folder, and the board drawn
// on screen is that language's picture; and which language plays: --language, else the
// host's stored choice, else the device. The other hosts' ways into the same choice are
// tested where they run: the page's navigator.language and lang= in headless Chromium
// (tests/web, ctest web_browser: CI's first pass, which builds the web edition), Android's
// locale in a real JVM (tests/app/java/full, ctest app.jni_bridge_full: both CI passes).
#include <optional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/Globals.h"
#include "app/Language.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "treatments/legs/Phase_1_legView.h"

namespace {

const char* const kIntro = "I NEED SOME TREATMENT FOR MY LEGS .mp3";
const char* const kBoard = "ph1_hint_1.png";  // the soap's board: "Rub the soap on the leg"

// Where a file of that language lies: its folder, or the English folder itself.
std::string ownPath(const std::string& assets, const std::string& lang, const std::string& file) {
    return lang == "en" ? assets + "/" + file : assets + "/" + lang + "/" + file;
}

eng::Vec2 worldCentre(const eng::Node* n) {
    const eng::Rect box = n->getBoundingBox();
    return n->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
}

eng::RefPtr<eng::Texture> pictureFromFile(const std::string& path) {
    std::optional<eng::image::Decoded> d = eng::image::decodeFile(path);
    if (!d) return {};
    return eng::RefPtr<eng::Texture>(eng::Texture::createWithPixels(d->width, d->height, std::move(d->pixels)));
}

class LanguageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        resetGameLanguageForTests();
    }
    void TearDown() override {
        resetGameLanguageForTests();
        AppTest::TearDown();
    }
    // The host's stored choice, as the host application writes it.
    void storeHostChoice(int index) {
        eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
        kv.setBoolForKey("IsLocalAppLanguage", true);
        kv.setIntegerForKey("MyMultiLanguageID", index);
        kv.flush();
    }
    // The pixels of the frame inside `box` (frame pixels, top-left origin), drawn whole now.
    std::vector<uint32_t> drawnInside(const eng::PixelRect& box) {
        eng::Director& d = eng::Director::getInstance();
        d.invalidateFrame();
        d.drawFrame();
        const eng::Texture* fb = d.getFramebuffer();
        std::vector<uint32_t> out;
        for (int y = box.y; y < box.bottom(); ++y)
            for (int x = box.x; x < box.right(); ++x) out.push_back(fb->pixelAt(x, y));
        return out;
    }
};

class EachLanguage : public LanguageTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EachLanguage, TheLegsSceneSpeaksAndShowsTheLanguagesOwnFiles) {
    const std::string lang = GetParam();
    const std::string assets = h.assetsPath();
    ASSERT_TRUE(gameForceLanguage(lang));
    launch(768, 1024);
    ASSERT_EQ(gameLanguage(), lang);

    resetGlobals();
    My_ScreenSize = eng::Size(768, 1024);
    h.run(Phase_1_legView::scene());
    auto* legs = dynamic_cast<Phase_1_legView*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
    ASSERT_NE(legs, nullptr);
    h.step(2);
    // The voice line the child hears: read from the language's own folder.
    ASSERT_EQ(h.last("effect").value("file", ""), kIntro);
    EXPECT_EQ(eng::AudioEngine::getInstance().loadedPath(kIntro), ownPath(assets, lang, kIntro));

    // The soap picked: its hint board turns in, loaded from the language's folder...
    auto ready = [&] { return legs->isTouchEnabled() && !legs->busy() && legs->icon(1)->getOpacity() == 255; };
    for (int i = 0; i < 60 * 10 && !ready(); ++i) h.step();
    ASSERT_TRUE(ready());
    h.touchDown(worldCentre(legs->icon(1)));
    h.stepSeconds(1.0);
    eng::Sprite* board = legs->hintBoard();
    ASSERT_EQ(board->getTexture()->getFileName(), kBoard);
    EXPECT_EQ(eng::TextureCache::instance().pathForKey(kBoard), ownPath(assets, lang, kBoard));
    ASSERT_FLOAT_EQ(board->getRotation(), 0);

    // ...and what is drawn where it stands is the language's picture, not the English one:
    // the frame equals one drawn with the board's picture read straight from the file.
    const eng::Rect local = board->getBoundingBox();
    const eng::Vec2 lo = board->getParent()->convertToWorldSpace(eng::Vec2(local.getMinX(), local.getMinY()));
    const eng::Vec2 hi = board->getParent()->convertToWorldSpace(eng::Vec2(local.getMaxX(), local.getMaxY()));
    eng::PixelRect box{int(lo.x) + 2, int(1024 - hi.y) + 2, int(hi.x - lo.x) - 4, int(hi.y - lo.y) - 4};
    box = box.intersection(eng::PixelRect{0, 0, 768, 1024});
    ASSERT_GT(box.area(), 10000);
    eng::RefPtr<eng::Texture> loaded(board->getTexture());
    const std::vector<uint32_t> drawn = drawnInside(box);
    eng::RefPtr<eng::Texture> own = pictureFromFile(ownPath(assets, lang, kBoard));
    eng::RefPtr<eng::Texture> english = pictureFromFile(assets + "/" + kBoard);
    ASSERT_TRUE(own && english);
    board->setTexture(own.get());
    const std::vector<uint32_t> withOwn = drawnInside(box);
    board->setTexture(english.get());
    const std::vector<uint32_t> withEnglish = drawnInside(box);
    board->setTexture(loaded.get());
    EXPECT_TRUE(drawn == withOwn) << lang << ": the board on screen is not the " << lang << " picture";
    if (lang != "en") {
        size_t differ = 0;
        for (size_t i = 0; i < drawn.size(); ++i) differ += drawn[i] != withEnglish[i];
        EXPECT_GT(differ, 300u) << lang << ": the board on screen looks like the English one";
    }
    h.touchUp(worldCentre(legs->icon(1)));
    h.step();
}

INSTANTIATE_TEST_SUITE_P(Shipped, EachLanguage, ::testing::ValuesIn(shippedLanguages()), [](const auto& test) {
    std::string name = test.param;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

// --language wins over the host's stored choice, which wins over the device, each tested
// against the others both ways round; a stored index that is none of ours is passed over.
TEST_F(LanguageTest, LanguageFlagThenStoredChoiceThenDevice) {
    struct Case {
        const char* what;
        const char* device;
        const char* forced;              // --language, or null
        std::optional<int> storedIndex;  // the host's stored choice; 13 is English
        const char* expected;
    };
    const Case cases[] = {
        {"device only", "fr_FR.UTF-8", nullptr, std::nullopt, "fr"},
        {"--language over the device", "fr_FR.UTF-8", "de", std::nullopt, "de"},
        {"--language English over a Spanish device", "es_ES.UTF-8", "en", std::nullopt, "en"},
        {"stored English over a French device", "fr_FR.UTF-8", nullptr, 13, "en"},
        {"--language over stored English", "fr_FR.UTF-8", "es", 13, "es"},
        {"--language over stored English, English device", "C", "hi", 13, "hi"},
        {"a stored index that is not ours", "pt_BR.UTF-8", nullptr, 6, "pt-br"},
    };
    const std::string voice = "APPLY SOAP .mp3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.reset();
        m_dir = h.writablePath();
        ASSERT_TRUE(eng::KeyValueStore::getInstance().open(m_dir + "settings.sqlite"));
        resetGameLanguageForTests();
        gameOnDeviceLocale(c.device);
        if (c.forced) {
            ASSERT_TRUE(gameForceLanguage(c.forced));
        }
        if (c.storedIndex) storeHostChoice(*c.storedIndex);
        launch(768, 1024);
        EXPECT_EQ(gameLanguage(), c.expected);
        // What the sound engine then reads for a voice line.
        eng::AudioEngine::getInstance().playEffect(voice);
        EXPECT_EQ(eng::AudioEngine::getInstance().loadedPath(voice), ownPath(h.assetsPath(), c.expected, voice));
        // The host keeps hearing the default index at launch, whatever plays.
        ASSERT_FALSE(events("host").empty());
        EXPECT_EQ(events("host").front().value("arg", ""), "13");
    }
}

}  // namespace
