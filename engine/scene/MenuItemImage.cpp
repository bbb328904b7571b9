// Image menu items: menu items whose pictures are sprites loaded by file name.
#include "engine/scene/Menu.h"

namespace eng {

// Passes an empty disabled name, which the overload below turns into a null disabled image.
MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const MenuCallback& callback) {
    return create(normalFile, selectedFile, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const MenuCallback& callback) {
    MenuItemImage* item = new MenuItemImage();
    // An empty name skips loading and leaves that picture null, so initWithNormalSprite receives
    // null for each image the caller did not name.
    Node* normal = normalFile.empty() ? nullptr : Sprite::create(normalFile);
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    if (item->initWithNormalSprite(normal, selected, disabled, callback)) {
        // The pool takes over the reference from new, so a caller who keeps the item must retain
        // it or add it to a parent.
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

}  // namespace eng
