/*
 * Puts a new ShanPingLayer into a new scene; init names the layer and fails when the base layer
 * does.
 */
#include "app/ShanPingLayer.h"

#include "scene/Scene.h"

using namespace engine;

Scene* ShanPingLayer::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(ShanPingLayer::create());
    return scene;
}

ShanPingLayer* ShanPingLayer::create() {
    return createAutoreleased<ShanPingLayer>();
}

bool ShanPingLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("ShanPingLayer");
    return true;
}
