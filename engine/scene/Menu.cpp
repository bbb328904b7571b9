#include "engine/scene/Menu.h"

#include <algorithm>

#include "engine/scene/NodeClock.h"

namespace eng {

// ---- MenuItem

MenuItem* MenuItem::create(const MenuCallback& callback) {
    MenuItem* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

bool MenuItem::init() { return initWithCallback(nullptr); }

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = callback;
    m_enabled = true;
    m_selected = false;
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may remove this item (or its whole scene); keep it alive until it returns.
    retain();
    // Calls a local copy, so the function object stays alive even if the callback gives this item
    // a new one.
    MenuCallback callback = m_callback;
    callback(this);
    release();
}

void MenuItem::selected() { m_selected = true; }
void MenuItem::unselected() { m_selected = false; }

Rect MenuItem::rect() const { return getBoundingBox(); }

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    MenuItemSprite* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (m_normal) setContentSize(m_normal->getContentSize());
    return true;
}

namespace {
// Puts `image` in place of `*slot` as a child drawn from the item's corner.
void replaceImage(MenuItemSprite* item, Node** slot, Node* image, int tag) {
    // Without this return, setting the image already in the slot would add it again and then
    // remove it. A null image just empties the slot.
    if (*slot == image) return;
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        item->addChild(image, 0, tag);
    }
    if (*slot) item->removeChild(*slot, true);
    *slot = image;
}
}  // namespace

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(this, &m_normal, image, 1);
    if (m_normal) setContentSize(m_normal->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(this, &m_selectedImage, image, 2);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(this, &m_disabled, image, 3);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    // The base call sets the flag that the visibility update reads, so it has to come first.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Shows one image and hides the others, falling back to the normal one when the state has no image
// of its own. A disabled item without a disabled image shows the normal one even while m_selected
// is true.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = m_normal;
    if (!m_enabled && m_disabled) shown = m_disabled;
    else if (m_enabled && m_selected && m_selectedImage) shown = m_selectedImage;
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setOpacity(opacity);
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setColor(color);
}

// ---- MenuItemToggle

MenuItemToggle* MenuItemToggle::create(const MenuCallback& callback, const std::vector<MenuItem*>& items) {
    MenuItemToggle* toggle = new MenuItemToggle();
    toggle->initWithCallback(callback);
    for (MenuItem* item : items) {
        if (!item) continue;
        // Only the current sub-item is a child of the toggle, so this reference keeps the others
        // alive. The destructor gives it back.
        item->retain();
        toggle->m_items.push_back(item);
    }
    // An index no item has, so that the next call does not return early as unchanged and really
    // attaches item 0. With no items it stays, and getSelectedItem gives null.
    toggle->m_index = ~0u;
    toggle->setSelectedIndex(0);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : m_items) item->release();
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (m_items.empty() || index >= m_items.size() || index == m_index) return;
    // Detached without cleanup, because the item may be shown again later.
    if (MenuItem* current = getSelectedItem()) removeChild(current, false);
    m_index = index;
    MenuItem* item = m_items[index];
    addChild(item, 0);
    Size s = item->getContentSize();
    setContentSize(s);
    // Items have a centred anchor, so half the size makes the sub-item fill the toggle exactly.
    item->setPosition(Vec2(s.width / 2, s.height / 2));
}

MenuItem* MenuItemToggle::getSelectedItem() const { return m_index < m_items.size() ? m_items[m_index] : nullptr; }

// Steps to the next sub-item before running the toggle's own callback, which therefore sees the
// new choice. With two items, index 1 goes to (1 + 1) % 2 = 0. The empty check also prevents a
// modulo by zero. The sub-items' own callbacks are not run.
void MenuItemToggle::activate() {
    if (!m_enabled) return;
    if (!m_items.empty()) setSelectedIndex((m_index + 1) % static_cast<unsigned int>(m_items.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Goes to the hidden sub-items too, so that one shown later has the same state.
    for (MenuItem* item : m_items) item->setEnabled(enabled);
}

void MenuItemToggle::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (MenuItem* item : m_items) item->setOpacity(opacity);
}

// ---- Menu

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    menu->release();
    return nullptr;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Size win = nodeclock::designSize();
    setContentSize(win);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    // Items are laid out about the menu's origin, which starts at the centre of the screen.
    setPosition(Vec2(win.width / 2, win.height / 2));
    for (MenuItem* item : items)
        if (item) addChild(item);
    m_selectedItem = nullptr;
    m_trackingTouch = -1;
    m_enabled = true;
    return true;
}

// Forgets the touch along with the highlighted item, so no pointer to a removed item is left
// behind. Later events of that touch no longer match the tracked ID and are ignored.
void Menu::removeChild(Node* child, bool cleanup) {
    if (child == m_selectedItem) {
        m_selectedItem = nullptr;
        m_trackingTouch = -1;
    }
    Node::removeChild(child, cleanup);
}

// Lays the children out in a row centred on the menu's origin, in child order. Starting at
// -padding leaves gaps only between items: widths 40 and 60 with padding 5 give -5 + 45 + 65 =
// 105, so the row starts at -52.5 and the centres fall at -32.5 and 22.5.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& items = getChildren();
    float width = -padding;
    for (Node* item : items) width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* item : items) {
        float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + w / 2.0f, 0));
        x += w + padding;
    }
}

// The same sum on the vertical axis, but working downwards, so the first child has the highest y.
// Heights 20 and 30 with padding 5 total 55, which puts the centres at 17.5 and -12.5.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& items = getChildren();
    float height = -padding;
    for (Node* item : items) height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* item : items) {
        float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0, y - h / 2.0f));
        y -= h + padding;
    }
}

// Ignores the parent's opacity, so a menu keeps its own value while its parent fades.
uint8_t Menu::displayedOpacityFrom(uint8_t parentOpacity) const {
    (void)parentOpacity;
    return m_opacity;
}

void Menu::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    for (Node* child : getChildren()) child->setOpacity(opacity);
}

void Menu::setColor(const Color3B& color) {
    Node::setColor(color);
    for (Node* child : getChildren()) child->setColor(color);
}

// Returns the first child, in child order, that contains the touch, so where items overlap the
// earlier one wins. Hidden and disabled items are passed over, as are children that are not menu
// items.
MenuItem* Menu::itemForTouch(Touch* touch) const {
    if (!touch) return nullptr;
    const Vec2 location = touch->getLocation();
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The point is brought into the item's own space, which is why the plain content size
        // serves as the hit area.
        Vec2 local = item->convertToNodeSpace(location);
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // A second finger is refused while another touch is tracked.
    if (!touch || m_trackingTouch != -1 || !m_enabled || !isRunning()) return false;
    // A hidden ancestor hides the menu as well, so the whole parent chain must be visible.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_selectedItem = item;
    m_trackingTouch = touch->getID();
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!touch || touch->getID() != m_trackingTouch) return;
    MenuItem* item = itemForTouch(touch);
    if (item == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    // May become null when the finger slides off. The touch stays tracked, so sliding back on, or
    // onto another item, highlights again.
    m_selectedItem = item;
    if (m_selectedItem) m_selectedItem->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!touch || touch->getID() != m_trackingTouch) return;
    // The tracking state is cleared before anything is activated, so a callback that changes this
    // menu finds it idle.
    m_trackingTouch = -1;
    MenuItem* item = m_selectedItem;
    m_selectedItem = nullptr;
    if (item) {
        // The item fires only when the finger lifts on it.
        RefPtr<MenuItem> keep(item);
        bool onItem = itemForTouch(touch) == item;
        // Has to precede activate: a toggle swaps its sub-item there, and the call would then
        // reach the new one and leave the old one highlighted.
        item->unselected();
        if (onItem) item->activate();
    }
}

// Drops the highlight without activating anything.
void Menu::touchCancelled(Touch* touch) {
    if (!touch || touch->getID() != m_trackingTouch) return;
    m_trackingTouch = -1;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

}  // namespace eng
