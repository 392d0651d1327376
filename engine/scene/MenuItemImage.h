#pragma once

#include "base/RefPtr.h"
#include "scene/MenuItem.h"

#include <string>

namespace engine {

class Sprite;

/// A menu item shown by pictures: the normal one, the one shown while a finger is on it
/// (selected) and the one shown while it is disabled. A missing selected or disabled picture
/// falls back to the normal one. The item's content size is the normal picture's.
class MenuItemImage : public MenuItem {
public:
    /// Null, with a log line naming the file, when the normal picture cannot be loaded. An
    /// empty or missing selected / disabled file leaves that state on the normal picture.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const Callback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const Callback& callback);

    void setNormalImage(Sprite* image);
    void setSelectedImage(Sprite* image);
    void setDisabledImage(Sprite* image);
    Sprite* getNormalImage() const { return _normal.get(); }
    Sprite* getSelectedImage() const { return _selectedImage.get(); }
    Sprite* getDisabledImage() const { return _disabled.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    explicit MenuItemImage(const Callback& callback) : MenuItem(callback) {}
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

private:
    bool initWithFiles(const std::string& normal, const std::string& selected,
                       const std::string& disabled);
    void replaceImage(RefPtr<Sprite>& slot, Sprite* image);
    /// Shows the one picture that fits the state.
    void updateImagesVisibility();

    RefPtr<Sprite> _normal;
    RefPtr<Sprite> _selectedImage;
    RefPtr<Sprite> _disabled;
};

} // namespace engine
