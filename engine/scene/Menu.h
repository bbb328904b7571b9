// Menu and menu items. A menu claims a touch that begins on an enabled item of a visible,
// enabled menu; that touch then reaches no layer, and the item fires when the touch ends on it.
// Menus ignore the anchor for position (like layers) and pass their opacity to their items.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Touch.h"
#include "engine/scene/Sprite.h"

namespace eng {

class MenuItem;
using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(const MenuCallback& callback);
    bool initWithCallback(const MenuCallback& callback);
    void setCallback(const MenuCallback& callback) { m_callback = callback; }
    virtual void activate();    // fires the callback (when enabled)
    virtual void selected();    // finger down on it
    virtual void unselected();  // finger left it or lifted
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    Rect rect() const;  // bounding box in the menu's space
    bool init() override;

protected:
    MenuItem() = default;
    MenuCallback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

// Shows the normal image, the selected image while pressed, the disabled one when disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    void setOpacity(uint8_t opacity) override;  // the images take the item's opacity
    void setColor(const Color3B& color) override;

protected:
    MenuItemSprite() = default;
    void updateImagesVisibility();
    Node* m_normal = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const MenuCallback& callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const MenuCallback& callback);

protected:
    MenuItemImage() = default;
};

// Toggles between sub-items on each activation (switches such as music on/off).
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const MenuCallback& callback, const std::vector<MenuItem*>& items);
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return m_index; }
    MenuItem* getSelectedItem() const;
    void setOpacity(uint8_t opacity) override;
    ~MenuItemToggle() override;

protected:
    MenuItemToggle() = default;
    std::vector<MenuItem*> m_items;
    unsigned int m_index = 0;
};

class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    uint8_t displayedOpacityFrom(uint8_t parentOpacity) const override;
    void setOpacity(uint8_t opacity) override;  // passed on to the items
    void setColor(const Color3B& color) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // Touch claiming, called by the input dispatcher. Returns true when the menu claims the touch.
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    MenuItem* itemForTouch(Touch* touch) const;

protected:
    Menu() = default;
    bool m_enabled = true;
    MenuItem* m_selectedItem = nullptr;
    int m_trackingTouch = -1;
};

}  // namespace eng
