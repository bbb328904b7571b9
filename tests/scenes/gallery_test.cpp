// The gallery on the title screen: the child's saved pictures large, newest first shown and the
// earlier ones a tap away, in the order they were made; sharing one asks the grown-ups' gate
// and only then hands that very picture to the host.
#include "scenes/NavFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "scenes/Main_Screen.h"
#include "studio/Album.h"
#include "studio/Gallery_View.h"

using namespace navtest;

class GalleryTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        ASSERT_TRUE(eng::KeyValueStore::getInstance().open(harness->writablePath() + "settings.sqlite"));
    }
    // Saves a small picture of one colour as a studio photo would be, and keeps it in the album.
    std::string savePicture(uint32_t colour) {
        std::vector<uint32_t> px(40 * 60, colour);
        eng::FileUtils::instance().writeToWritableFolder("paint_Save.png", eng::image::encodePNG(40, 60, px.data()));
        return album::keepCopyOf("paint_Save.png");
    }
    std::vector<uint8_t> bytesOf(const std::string& file) {
        std::vector<uint8_t> out;
        eng::FileUtils& f = eng::FileUtils::instance();
        f.getData(f.writablePathFor(file), out);
        return out;
    }
    Main_Screen* openTitle() {
        start(Main_Screen::scene());
        wait(3.2);
        return layer<Main_Screen>();
    }
    void tapNode(eng::Node* node) {
        eng::Rect box = node->getBoundingBox();
        eng::Vec2 p = node->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
        tap(p.x, p.y);
    }
};

TEST_F(GalleryTest, ShowsThePicturesInTheirOrderAndReopensAnEarlierOne) {
    const std::string first = savePicture(0xFFFF0000u), second = savePicture(0xFF00FF00u),
                      third = savePicture(0xFF0000FFu);
    Main_Screen* title = openTitle();
    ASSERT_NE(title, nullptr);
    tapNode(title->getGalleryButton());
    Gallery_View* g = title->getGallery();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count(), 3);
    EXPECT_EQ(g->shownFile(), third);  // opens on the newest
    EXPECT_FALSE(g->getNextButton()->isVisible());
    // Large: the picture fills most of the screen's height.
    EXPECT_GT(g->getPicture()->getBoundingBox().size.height, 600);

    tapNode(g->getPreviousButton());
    EXPECT_EQ(g->shownFile(), second);
    tapNode(g->getPreviousButton());
    EXPECT_EQ(g->shownFile(), first);
    EXPECT_FALSE(g->getPreviousButton()->isVisible());
    EXPECT_EQ(g->getPicture()->getTexture()->pixelAt(20, 30), 0xFFFF0000u);  // the oldest, red
    tapNode(g->getNextButton());
    EXPECT_EQ(g->shownFile(), second);

    // The close lies over the sound switch: closing must not switch the sound off.
    tapNode(g->getCloseButton());
    wait(0.1);
    EXPECT_EQ(title->getGallery(), nullptr);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(runningName(), "Main_Screen");
}

TEST_F(GalleryTest, SharingAPictureWaitsForTheGateAndSendsThatPicture) {
    savePicture(0xFFFF0000u);
    const std::string second = savePicture(0xFF00FF00u);
    savePicture(0xFF0000FFu);
    Main_Screen* title = openTitle();
    tapNode(title->getGalleryButton());
    Gallery_View* g = title->getGallery();
    ASSERT_NE(g, nullptr);
    tapNode(g->getPreviousButton());

    tapNode(g->getShareButton());
    ASSERT_NE(g->getGate(), nullptr);
    typeOnGate(g->getGate()->answer() == 99 ? 98 : g->getGate()->answer() + 1);  // a child's guess
    wait(0.6);
    EXPECT_EQ(g->getGate(), nullptr);
    EXPECT_EQ(count("host", "call", "SaveImageAndroidJNI"), 0u);
    EXPECT_EQ(title->getGallery(), g);  // the gallery stays open

    tapNode(g->getShareButton());
    answerGate();
    ASSERT_EQ(count("host", "call", "SaveImageAndroidJNI"), 1u);
    EXPECT_EQ(bytesOf("Image_Save.png"), bytesOf(second));
    EXPECT_TRUE(isSharing);
}

TEST_F(GalleryTest, AnEmptyAlbumSaysSoAndOffersNothingToShare) {
    Main_Screen* title = openTitle();
    tapNode(title->getGalleryButton());
    Gallery_View* g = title->getGallery();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count(), 0);
    EXPECT_FALSE(g->getShareButton()->isVisible());
    tapNode(g->getShareButton());
    EXPECT_EQ(g->getGate(), nullptr);
    back();  // Back closes the gallery, not the game
    wait(0.1);
    EXPECT_EQ(title->getGallery(), nullptr);
    EXPECT_EQ(count("host", "call", "getInstance"), 0u);
}
