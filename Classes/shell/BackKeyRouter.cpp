#include "shell/BackKeyRouter.h"

#include "shell/ModalLayer.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "scene/Scene.h"

using namespace engine;

namespace {
// The observer's identity in the notification centre; nothing is stored behind it.
int routerTarget;

BackKeyScreen* runningScreen() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    // The front-most child that is a screen: the game layer of a scene made by createScene.
    const RefVector<Node>& children = scene->getChildren();
    for (std::size_t i = children.size(); i-- > 0;) {
        if (auto* screen = dynamic_cast<BackKeyScreen*>(children[i])) {
            return screen;
        }
    }
    return nullptr;
}
} // namespace

namespace BackKeyRouter {

void install() {
    NotificationCenter* center = NotificationCenter::getInstance();
    center->removeAllObservers(&routerTarget);
    center->addObserver(&routerTarget, kBackKeyNotification, [](Ref*) { route(); });
}

void route() {
    if (ModalLayer* modal = ModalLayer::topModal()) {
        modal->onBackKey();
    } else if (BackKeyScreen* screen = runningScreen()) {
        screen->onBackKey();
    }
}

} // namespace BackKeyRouter
