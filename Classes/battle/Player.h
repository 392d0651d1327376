#pragma once

#include "battle/AirCraft.h"
#include "battle/FireTimer.h"

#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Event;
class Touch;
} // namespace engine

class ZhanShengLayer;

/// The hero plane: model by hero (1 … 9) and colour (1 … 6); attributes from its level, medals,
/// barrage and armour; steered by relative drags; fires volleys on a timer whose pattern and
/// rate follow a fire level 0 … 4. Uncontrollable at creation (the hangar's turntable model);
/// the battle makes it controllable.
class Player : public AirCraft {
public:
    enum HeroState { kalive = 1, kboom = 4, kdead = 5, kjihuo_max = 6 };

    /// Null when `heroId` or `colorType` is outside the tables or the model cannot be loaded.
    static Player* create(int heroId, int colorType);
    /// The hero registered with the level manager; null when none is.
    static Player* registered();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Schedule / unschedule the fire timer (shoot) at getFireInterval(), first volley one
    /// interval after the call. The battle layer stops it for the fly-in and the win.
    void start();
    void stop();
    /// One volley through BulletController::spawnBullet and one firing cue; nothing while the
    /// hero cannot be controlled or the battle is paused.
    void shoot(float dt);
    /// Bank damping, per frame; the battle layer schedules it when the fly-in ends.
    void update(float dt) override;

    /// Claims the touch exactly while the hero can be controlled.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    /// Moves the hero by the finger's movement (clamped to the play field) and banks it.
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    /// Already reduced damage from the collision pass. Never kills: returns true when health
    /// has run out, and the caller then calls boom().
    bool hurt(float damage) override;
    /// Fatal hit: no more firing or steering, health 0, a 2 s tumble, then die(). Ignored while
    /// already tumbling or dead.
    void boom();
    /// End of the tumble: explosion, the hero out of sight, the revive window. Nothing once dead.
    void die() override;
    /// After a revive (the battle layer's "GameLayer_resetAgain" handler): full health, fire
    /// level 0, auras off, steering and fire timer back; the caller places and flies it in.
    void resetplayer();
    /// Medicine: a fifth of maxHp back, never above maxHp.
    void addHP_YaoXiang();

    // Notification handlers (the sender is not used).
    void PlusAttack(engine::Ref* sender);
    void MinusAttack(engine::Ref* sender);
    void PlusAttack_max(engine::Ref* sender);
    void PlusAttack_second(engine::Ref* sender);
    void HeroState_kjihuo_max(engine::Ref* sender);
    void HeroState_kalive(engine::Ref* sender);
    void HeroState_kprotected(engine::Ref* sender);
    void HeroState_kprotected_false(engine::Ref* sender);
    void HeroState_kchongci(engine::Ref* sender);
    void HeroState_kchongci_false(engine::Ref* sender);

    int getHeroId() const { return _heroId; }
    int getColorType() const { return _colorType; }
    float getMaxHp() const { return _maxHp; }
    float getAttack() const { return _attack; }
    float getDodgeRate() const { return _dodgeRate; }             // percent
    float getDamageReduction() const { return _damageReduction; } // percent
    int getHeroState() const { return _heroState; }
    bool isProtected() const { return _isProtected; }
    bool isDashing() const { return _isDashing; }
    int getFireLevel() const { return _fireLevel; }
    int getFireRateLevel() const { return _fireRateLevel; }
    /// Seconds between volleys at the current fire rate level.
    float getFireInterval() const;
    bool getCanControl() const { return _canControl; }
    void setCanControl(bool can) { _canControl = can; }
    float getRoll() const { return _roll; }
    const std::string& getModelFile() const { return _modelFile; }
    const std::string& getTextureFile() const { return _textureFile; }
    /// Hero 5's transforming body, which is then also getModel(); null for the other heroes
    /// (and for hero 5 when its body's model is missing). The transformation skill starts it.
    ZhanShengLayer* getZhanShengBody() const { return _zhanShengBody; }

protected:
    /// Fills the model and texture paths; an id outside the tables leaves them empty.
    Player(int heroId, int colorType);
    ~Player() override;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    /// hp, maxHp, attack, dodgeRate, damageReduction from the profile and LevelManager's tables.
    void computeAttributes();
    /// Hero 5's transforming body.
    void attachZhanShengBody();
    /// Registers a fresh steering listener (dropping the old one).
    void installTouchListener();
    void removeTouchListener();
    /// stop() then start(), so a new fire rate applies at once.
    void restartFireTimer();
    /// An explosion at the hero's position on the enemy layer.
    void explodeHere();

    int _heroId = 0;
    int _colorType = 0;
    float _maxHp = 0;
    float _attack = 0;
    float _dodgeRate = 0;
    float _damageReduction = 0;
    int _heroState = kalive;
    bool _isProtected = false;
    bool _isDashing = false;
    int _fireLevel = 0;
    int _fireRateLevel = 0;
    bool _canControl = false;
    float _roll = 0; // degrees, -75 … 75
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    ZhanShengLayer* _zhanShengBody = nullptr; // hero 5: a child
    std::string _modelFile;
    std::string _textureFile;
    FireTimer _fireTimer; // shoot
};
