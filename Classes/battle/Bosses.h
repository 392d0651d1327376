#pragma once

#include "battle/AirCraft.h"

#include <string>

class DiJi02Layer;
class ZhanShengLayer;

namespace engine {
class ParticleSystem;
}

/// A boss: the enemy models at twice the size, with a health bar (`maxHp`) and a tumble and
/// six explosions when it falls. The battle layer creates it from a placement with enemyID 50 +
/// model.
class Bosses : public AirCraft, private engine::LiveCount<Bosses> {
public:
    /// Bosses alive in the process.
    using engine::LiveCount<Bosses>::liveCount;

    /// Null (logged) when `modelId` or `colorType` names no model or the model file is missing.
    static Bosses* create(int modelId, int colorType);
    bool init() override;
    void initRes();

    /// The fatal tumble (1 s), then die(); the collision pass has already taken the boss out
    /// of the live list. Stops the boss's flight and firing; a second call does nothing.
    void boom();
    /// Six explosions on the enemy layer, then the boss leaves its parent.
    void die() override;
    /// Bomb damage: the registered hero's attack x the current hero's level x 10; posts
    /// "GameLayer_updateBossoBlood". Called by the bomb skill for every live boss; never
    /// destroys the boss (the next bullet does). Without a registered hero nothing happens.
    void BaoDan_Shanghai();

    float getAttack() const { return _attack; }
    void setAttack(float attack) { _attack = attack; }
    int getBulletType() const { return _bulletType; }
    void setBulletType(int type) { _bulletType = type; }
    int getModelId() const { return _modelId; }
    int getColorType() const { return _colorType; }
    float getMaxHp() const { return _maxHp; }
    void setMaxHp(float hp) { _maxHp = hp; }

    const std::string& getModelFile() const { return _modelFile; }
    const std::string& getTextureFile() const { return _textureFile; }
    /// Model 2 only: the animated body, which is then also getModel().
    DiJi02Layer* getTransformBody() const { return _transformBody; }
    /// Model 15 only: the transforming body, attacking for ever, which is then also getModel().
    ZhanShengLayer* getZhanShengBody() const { return _zhanShengBody; }
    /// The engine flame; null when its particle file is missing, and after boom().
    engine::ParticleSystem* getTrail() const { return _trail; }
    /// True from boom() on.
    bool isFalling() const { return _falling; }

protected:
    Bosses(int modelId, int colorType) : _modelId(modelId), _colorType(colorType) {}
    ~Bosses() override;
    /// Model 15's transforming body in place of the plain model (kept, logged, when the body's
    /// model is missing).
    void attachZhanShengBody();
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    float _attack = 0;
    int _bulletType = 1;
    int _modelId = 0;
    int _colorType = 0;
    float _maxHp = 100;
    std::string _modelFile;
    std::string _textureFile;
    engine::ParticleSystem* _trail = nullptr; // retained; a child until boom()
    DiJi02Layer* _transformBody = nullptr;    // model 2
    ZhanShengLayer* _zhanShengBody = nullptr; // model 15: a child
    bool _falling = false;
};
