// Menus and their items: layout, opacity handed to the items, toggles, image states.
#include <gtest/gtest.h>

#include "engine/scene/Menu.h"
#include "support/Harness.h"

using namespace eng;

class MenuTest : public gdtest::HarnessTest {};

namespace {
// Scale is set apart from the content size, so the layout tests can tell whether the menu spaces
// items by their scaled extent or by their raw size.
MenuItem* sized(float w, float h, float scale = 1) {
    MenuItem* item = MenuItem::create(nullptr);
    item->setContentSize(Size(w, h));
    item->setScale(scale);
    return item;
}
}  // namespace

TEST_F(MenuTest, AlignHorizontallyCentresTheRowOnTheMenuWithPadding) {
    MenuItem* a = sized(100, 40);
    MenuItem* b = sized(50, 40, 2);  // 100 wide once scaled
    MenuItem* c = sized(60, 40);
    Menu* menu = Menu::create(a, b, c);
    EXPECT_EQ(menu->getPosition(), Vec2(384, 512));  // a new menu sits at the centre
    // Positions are item centres relative to the menu: a spans -150 to -50, b -30 to 70 and c 90
    // to 150, which puts the centres at -100, 20 and 120.
    menu->alignItemsHorizontallyWithPadding(20);
    // Row width 100 + 20 + 100 + 20 + 60 = 300, from -150 to 150.
    EXPECT_FLOAT_EQ(a->getPositionX(), -100);
    EXPECT_FLOAT_EQ(b->getPositionX(), 20);
    EXPECT_FLOAT_EQ(c->getPositionX(), 120);
    EXPECT_FLOAT_EQ(a->getPositionY(), 0);
    // The same items are laid out again: a spans 90 to 50, b 40 to -40 and c -50 to -90. A column
    // runs downwards, so the first item gets the highest y.
    menu->alignItemsVerticallyWithPadding(10);
    // Column height 40 + 10 + 80 + 10 + 40 = 180, from 90 down to -90.
    EXPECT_FLOAT_EQ(a->getPositionY(), 70);
    EXPECT_FLOAT_EQ(b->getPositionY(), 0);
    EXPECT_FLOAT_EQ(c->getPositionY(), -70);
}

TEST_F(MenuTest, MenuOpacityReachesItemsAndTheirImages) {
    Node* normal = Node::create();
    normal->setContentSize(Size(80, 30));
    Node* pressed = Node::create();
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [](Ref*) {});
    // The item takes its size from the normal image; the pressed one was never given a size.
    EXPECT_EQ(item->getContentSize(), Size(80, 30));
    Menu* menu = Menu::create(item);
    // The images are already attached when the opacity changes, so it has to be passed down
    // through the item. The pressed image must get it too, though it is not showing, or it would
    // appear at full strength on a press.
    menu->setOpacity(100);
    EXPECT_EQ(item->getOpacity(), 100);
    EXPECT_EQ(normal->getOpacity(), 100);
    EXPECT_EQ(pressed->getOpacity(), 100);
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState) {
    Node* normal = Node::create();
    Node* pressed = Node::create();
    Node* disabled = Node::create();
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled, [](Ref*) {});
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    // Going back to the normal image first means the disabled image is reached from the unpressed
    // state.
    item->unselected();
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
}

TEST_F(MenuTest, ToggleStepsThroughItsItemsOnEachActivation) {
    int calls = 0;
    MenuItemToggle* toggle =
        MenuItemToggle::create([&](Ref*) { ++calls; }, {sized(10, 10), sized(20, 20), sized(30, 30)});
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize(), Size(10, 10));
    // Two activations step the index from 0 to 1 to 2, and the toggle takes on the size of the
    // item it now shows.
    toggle->activate();
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 2u);
    EXPECT_EQ(toggle->getContentSize(), Size(30, 30));
    // The third activation steps past the last of the three items and wraps round to index 0.
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(calls, 3);
    toggle->setEnabled(false);
    // A disabled toggle ignores the activation, so the callback count stays at 3.
    toggle->activate();
    EXPECT_EQ(calls, 3);
}
