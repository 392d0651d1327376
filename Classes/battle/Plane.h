#pragma once

#include "battle/GameEntity.h"

#include <string>

/// The slowly wobbling model of a hero plane on the hangar's turntable. The hangar creates it
/// with a hero 1 … 9 and a colour 1 … 6 (the hero plane's models and textures).
class Plane : public GameEntity {
public:
    /// Null (logged) when the ids name no model or the model cannot be loaded.
    static Plane* create(int heroId, int colorType);
    bool init() override;
    /// Advances the wobble by a fixed step per frame (not per second).
    void update(float dt) override;

    int getHeroId() const { return _heroId; }
    int getColorType() const { return _colorType; }
    const std::string& getModelFile() const { return _modelFile; }
    const std::string& getTextureFile() const { return _textureFile; }

protected:
    Plane(int heroId, int colorType) : _heroId(heroId), _colorType(colorType) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    int _heroId = 0;
    int _colorType = 0;
    double _bobPhase = 0;
    engine::Vec3 _baseRotation;
    std::string _modelFile;
    std::string _textureFile;
};
