#pragma once

#include "battle/AirCraft.h"

#include <string>

class DiJi02Layer;

namespace engine {
class Sprite3D;
}

namespace engine {
class ParticleSystem;
}

/// An ordinary enemy plane, built from a level placement: model by `modelId` (1 … 6, 11 … 19,
/// 21 … 23) and colour 1 … 6. The battle layer sets its health, attack, bullet picture and
/// drop code after creation; a missile placement is model 1, colour 1 with `modelId` 99.
class Enemyies : public AirCraft, private engine::LiveCount<Enemyies> {
public:
    /// Enemy planes (and missiles) alive in the process.
    using engine::LiveCount<Enemyies>::liveCount;

    /// Null (logged) when `modelId` or `colorType` names no model.
    static Enemyies* create(int modelId, int colorType);
    bool init() override;
    /// Fills the model and texture file names of `modelId` and `colorType` (empty when none).
    void initRes();

    /// The model and texture of enemy model `modelId` in colour `colorType` (1 … 6); false,
    /// both left empty, for a pair with no model. Shared with Bosses.
    /// The model of `modelId` and `colorType` wearing its skin, for enemies and bosses (`who`
    /// names the class in log lines); null (logged) when there is no model. A missing skin is
    /// logged and the model keeps its own pictures.
    static engine::Sprite3D* loadModel(const char* who, int modelId, int colorType,
                                       const std::string& modelFile,
                                       const std::string& textureFile);
    static bool modelFilesFor(int modelId, int colorType, std::string& modelFile,
                              std::string& textureFile);
    /// Adds the engine flame to `plane` at z-order 10, `scale` x its own size, pointing up
    /// the screen; null (logged) when the particle file cannot be read. Shared with Bosses.
    static engine::ParticleSystem* addEngineFlame(engine::Node* plane, float scale);

    float getAttack() const { return _attack; }
    void setAttack(float attack) { _attack = attack; }
    int getBulletType() const { return _bulletType; }
    void setBulletType(int type) { _bulletType = type; }
    int getModelId() const { return _modelId; }
    void setModelId(int id) { _modelId = id; }
    int getColorType() const { return _colorType; }
    /// Drop code 0 … 8 (0 nothing).
    int getItemType() const { return _itemType; }
    void setItemType(int type) { _itemType = type; }

    const std::string& getModelFile() const { return _modelFile; }
    const std::string& getTextureFile() const { return _textureFile; }
    /// Model 2 only: the animated body, which is then also getModel() (it is no Sprite3D and
    /// carries no outline).
    DiJi02Layer* getTransformBody() const { return _transformBody; }

protected:
    Enemyies(int modelId, int colorType) : _modelId(modelId), _colorType(colorType) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    float _attack = 0;
    int _bulletType = 0;
    int _modelId = 0;
    int _colorType = 0;
    int _itemType = 0;
    std::string _modelFile;
    std::string _textureFile;
    DiJi02Layer* _transformBody = nullptr; // a child; model 2 only
};
