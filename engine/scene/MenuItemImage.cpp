/*
 * Shows a menu item as up to three sprites laid over each other, with one visible at a time. The
 * sprites are children of the item, and the slots hold references of their own. A change of
 * picture, pressed flag or enabled flag ends in updateImagesVisibility(), which works out the
 * visible sprite afresh.
 */
#include "scene/MenuItemImage.h"

#include "scene/Sprite.h"

namespace engine {

namespace {
// An optional picture: none for an empty name, none (logged by Sprite) for a missing file.
Sprite* optionalSprite(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}
} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, const Callback& callback) {
    return create(normalImage, selectedImage, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
    auto* item = new MenuItemImage(callback);
    if (!item->initWithFiles(normalImage, selectedImage, disabledImage)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected,
                                  const std::string& disabled) {
    if (!MenuItem::init()) {
        return false;
    }
    Sprite* normalSprite = Sprite::create(normal);
    if (!normalSprite) {
        return false;
    }
    setNormalImage(normalSprite);
    setSelectedImage(optionalSprite(selected));
    setDisabledImage(optionalSprite(disabled));
    return true;
}

void MenuItemImage::replaceImage(RefPtr<Sprite>& slot, Sprite* image) {
    // Going on with the same sprite would remove it with cleanup and then add it back.
    if (slot.get() == image) {
        return;
    }
    if (slot) {
        removeChild(slot.get(), true);
    }
    slot = image;
    if (image) {
        // A corner anchor at (0, 0) lines the sprite up with the item's content rectangle, which
        // is also its touch area.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(Sprite* image) {
    replaceImage(_normal, image);
    // A null picture leaves the former size, and so the touch area, as it was.
    if (_normal) {
        setContentSize(_normal->getContentSize());
    }
}

void MenuItemImage::setSelectedImage(Sprite* image) {
    replaceImage(_selectedImage, image);
}

void MenuItemImage::setDisabledImage(Sprite* image) {
    replaceImage(_disabled, image);
}

void MenuItemImage::selected() {
    // The base call comes first, because the visibility is worked out from the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemImage::updateImagesVisibility() {
    Sprite* shown = _normal.get();
    // Disabled outranks pressed: an item that is both, but has no disabled picture, fails both
    // conditions and shows the normal one.
    if (!_enabled && _disabled) {
        shown = _disabled.get();
    } else if (_enabled && _selected && _selectedImage) {
        shown = _selectedImage.get();
    }
    for (Sprite* image : {_normal.get(), _selectedImage.get(), _disabled.get()}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

} // namespace engine
