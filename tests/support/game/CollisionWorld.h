#pragma once

#include "audio/RecordingAudioBackend.h"
#include "battle/Player.h"
#include "scene/Layer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

class Bosses;
class Bullet;
class Enemyies;

/// The hero with the attributes a test needs (the profile tables are not loaded in these
/// tests, so the real plane starts with none).
class TestHero : public Player {
public:
    static TestHero* create();
    void setDodgeRate(float percent) { _dodgeRate = percent; }
    void setDamageReduction(float percent) { _damageReduction = percent; }
    void setProtected(bool on) { _isProtected = on; }
    void setDashing(bool on) { _isDashing = on; }

protected:
    TestHero() : Player(1, 1) {}
};

/// A battle field without the battle layer: a running scene with one layer that both pools
/// use, a fixture folder with small stand-ins for the models, pictures and the pick-up
/// animation, the real entity classes and a recording audio backend. `events` gets, in order,
/// every sound played ("sound <file>") and every battle notification posted ("post <name>").
class CollisionWorld : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The hero at (0, 0), on the layer, 1000 hp, no dodge or damage reduction, not firing.
    TestHero* addHero();
    /// An ordinary enemy (model 1, colour 1) at `position` with `hp` and drop code `itemType`.
    Enemyies* addEnemy(const engine::Vec2& position, float hp = 100, int itemType = 0,
                       int modelId = 1);
    /// A boss in the boss list at `position` with `hp`.
    Bosses* addBoss(const engine::Vec2& position, float hp = 100);
    /// A still hero bullet / enemy bullet at `position` with `damage`.
    Bullet* addHeroBullet(const engine::Vec2& position, float damage = 10);
    Bullet* addEnemyBullet(const engine::Vec2& position, float damage = 10);

    /// Hit flashes and miss marks on the layer (the pictures at z-order 9999).
    int marksOnLayer() const;
    /// Only the "sound …" lines of `events` / only the "post …" lines.
    std::vector<std::string> sounds() const;
    std::vector<std::string> posts() const;

    /// The pick-up animation file goes away (a missing asset).
    void removeItemAnimation();

    static constexpr float kDt = 1.0f / 60.0f;

    testsupport::TempDir assets;
    engine::Layer* layer = nullptr;
    std::shared_ptr<engine::RecordingAudioBackend> audio;
    std::vector<std::string> events;
};
