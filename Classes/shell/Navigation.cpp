/*
 * Switches screens by name: a scene is built first, and only a successful build reaches the
 * director, wrapped in a fade.
 */
#include "shell/Navigation.h"

#include "shell/SceneRegistry.h"

#include "core/Director.h"
#include "scene/Scene.h"
#include "scene/TransitionFade.h"

using namespace engine;

bool navigateTo(const std::string& name) {
    Scene* next = SceneRegistry::getInstance().createScene(name);
    if (!next) {
        return false;
    }
    Director::getInstance()->replaceScene(TransitionFade::create(kSceneFadeSeconds, next));
    return true;
}
