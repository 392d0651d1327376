#include "LayoutPreview.h"

#include "core/Director.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/GUIReader.h"
#include "ui/Widget.h"

using namespace engine;

namespace layoutpreview {

Scene* createScene(const std::string& layoutFile, const std::string& animation,
                   std::string& error) {
    ui::Widget* root = ui::GUIReader::getInstance()->widgetFromJsonFile(layoutFile);
    if (!root) {
        error = "the layout " + layoutFile + " could not be read";
        return nullptr;
    }
    Scene* scene = Scene::create();
    // A dark backdrop like the game's space, so pop-ups with see-through edges read as in play.
    LayerColor* backdrop = LayerColor::create(Color4B(10, 15, 46, 255));
    scene->addChild(backdrop);
    // Full-screen layouts sit at the origin; smaller ones (a lone window) are centred.
    Size visible = Director::getInstance()->getVisibleSize();
    Size size = root->getContentSize();
    if (size.width > 0 && size.height > 0 &&
        (size.width < visible.width || size.height < visible.height)) {
        Vec2 anchor = root->getAnchorPoint();
        root->setPosition(Vec2((visible.width - size.width) / 2 + anchor.x * size.width,
                               (visible.height - size.height) / 2 + anchor.y * size.height));
    }
    scene->addChild(root);
    if (!animation.empty() &&
        !ui::ActionManagerEx::getInstance()->playActionByName(layoutFile, animation)) {
        error = "the layout " + layoutFile + " has no animation named " + animation;
        return nullptr;
    }
    return scene;
}

} // namespace layoutpreview
