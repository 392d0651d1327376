#pragma once

#include "scene/Layer.h"

namespace engine {
class Scene;
}

/// The loading screen: the first scene of every launch. It preloads the asset list and hands
/// over to the title screen; until the screen's pictures exist it is an empty layer.
class ShanPingLayer : public engine::Layer {
public:
    static engine::Scene* createScene();
    static ShanPingLayer* create();
    bool init() override;
};
