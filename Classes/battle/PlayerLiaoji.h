#pragma once

#include "battle/AirCraft.h"
#include "battle/FireTimer.h"

#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Event;
class ParticleSystem;
class Touch;
} // namespace engine

/// A wingman: glued to the hero at a fixed place of its kind, banks with the player's sideways
/// drags and fires small volleys of its own bullets on a timer. It fires only at fire level 3
/// (its start) and 4, following the hero into and out of maximum fire power. Never hit: it is
/// in no pool, so the collision pass never sees it. The battle layer creates, scales, places
/// and enables it.
class PlayerLiaoji : public AirCraft {
public:
    /// Kinds of the three profile wingmen 0, 1, 2.
    enum Kind { kWingman0 = 11, kWingman1 = 12, kWingman2 = 13 };

    /// Null (logged) when `wingmanKind` is not 11, 12 or 13 or the model cannot be loaded.
    /// `colorType` is kept but the wingman always wears its one skin.
    static PlayerLiaoji* create(int wingmanKind, int colorType);
    bool init() override;
    /// Fills the model and texture paths of the kind (empty for an unknown kind).
    void initRes();
    void onEnter() override;
    void onExit() override;

    /// Schedule / unschedule the fire timer: shoot every 0.25 s at fire rate level 3, every
    /// 0.125 s at 4 (first volley one interval after the call), and the empty shootMissile
    /// every 0.5 s; nothing at other levels. The battle layer skips empty slots.
    void start();
    void stop();
    /// One volley of hero-side bullets from the wingman's position; nothing while it cannot
    /// be controlled or the battle is paused.
    void shoot(float dt);
    /// Scheduled with the volleys; wingmen carry no missiles.
    void shootMissile(float dt);
    /// Per frame: bank damping, then the place beside the registered battle hero (unmoved
    /// while no hero is registered).
    void update(float dt) override;

    /// Claims the touch exactly while the wingman can be controlled.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    /// Banks by the finger's sideways movement, as the hero does; the place does not change.
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// Never set by the game; kept for the engine flame a later effect may hand over.
    virtual engine::ParticleSystem* getEmissionPart() const { return _emissionPart; }
    virtual void setEmissionPart(engine::ParticleSystem* part) { _emissionPart = part; }

    // Notification handlers (the sender is not used): fire level 4 / back to 3.
    void PlusAttack_max(engine::Ref* sender);
    void PlusAttack_second(engine::Ref* sender);

    /// Offset from the hero's position in points: (-200, 0), (200, -25) or (0, -200) by kind;
    /// (0, 0) for any other kind.
    static engine::Vec2 placeOf(int wingmanKind);
    /// 200, 300 or 400 by kind (0 for any other): the bullet type is this + 1 at fire level 3,
    /// + 2 at 4.
    static int bulletBaseOf(int wingmanKind);

    int getWingmanKind() const { return _wingmanKind; }
    int getColorType() const { return _colorType; }
    int getFireLevel() const { return _fireLevel; }
    int getFireRateLevel() const { return _fireRateLevel; }
    bool getCanControl() const { return _canControl; }
    void setCanControl(bool can) { _canControl = can; }
    float getRoll() const { return _roll; }
    const std::string& getModelFile() const { return _modelFile; }
    const std::string& getTextureFile() const { return _textureFile; }

protected:
    PlayerLiaoji(int wingmanKind, int colorType);
    ~PlayerLiaoji() override;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    /// stop() then start(), so a new fire rate applies at once.
    void restartFireTimer();

    int _wingmanKind = 0;
    int _colorType = 0;
    int _fireLevel = 3;
    int _fireRateLevel = 3;
    bool _canControl = false;
    float _roll = 0; // degrees, -75 … 75
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::ParticleSystem* _emissionPart = nullptr; // not retained; never set
    std::string _modelFile;
    std::string _textureFile;
    FireTimer _fireTimer;    // shoot
    FireTimer _missileTimer; // shootMissile
};
