/*
 * Checks two questions asked of a live scene: which screen is showing, and where a node's centre
 * lies in design coordinates.
 */
#include "SceneQuery.h"

#include "support/EngineFixture.h"

#include "core/Director.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/TransitionFade.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Gives screenClass a class name of the game's own to find, as no node name is set on it.
class HangarLayer : public Layer {
public:
    static HangarLayer* create() { return createAutoreleased<HangarLayer>(); }
};

class SceneQueryTest : public EngineFixture {};

} // namespace

TEST_F(SceneQueryTest, ScreenClassIsTheGameLayerOrTheTransitionInProgress) {
    EXPECT_EQ(scenequery::screenClass(nullptr), "none");
    Scene* plain = Scene::create();
    Node* named = Node::create();
    named->setName("Holder");
    plain->addChild(named);
    runScene(plain);
    EXPECT_EQ(scenequery::screenClass(Director::getInstance()->getRunningScene()), "Holder");

    Scene* hangar = Scene::create();
    // The plain Layer comes first, so the answer HangarLayer shows that it was passed over.
    hangar->addChild(Layer::create());
    hangar->addChild(HangarLayer::create());
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, hangar));
    stepFrames(2);
    EXPECT_EQ(scenequery::screenClass(Director::getInstance()->getRunningScene()),
              "TransitionFade");
    // The fade takes half a second, 30 frames at 60 a second: frame 2 is still inside it, frame 32
    // is past it.
    stepFrames(30);
    EXPECT_EQ(scenequery::screenClass(Director::getInstance()->getRunningScene()), "HangarLayer");
}

TEST_F(SceneQueryTest, CentreIsInDesignCoordinatesThroughEveryParent) {
    Scene* scene = runScene();
    Node* panel = Node::create();
    panel->setPosition(Vec2(100, 200));
    panel->setScale(2);
    scene->addChild(panel);
    Node* button = Node::create();
    button->setContentSize(Size(50, 20));
    button->setPosition(Vec2(10, 10));
    panel->addChild(button);
    Vec2 centre = scenequery::centreOf(button);
    // The centre is (25, 10) from the button's corner and (35, 20) in the panel; doubled and moved
    // by the panel, that gives (170, 240).
    EXPECT_FLOAT_EQ(centre.x, 100 + 2 * (10 + 25));
    EXPECT_FLOAT_EQ(centre.y, 200 + 2 * (10 + 10));
}
