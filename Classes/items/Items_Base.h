#pragma once

#include "armature/Armature.h"
#include "base/LiveCount.h"
#include "base/RefPtr.h"

class Player;

/// A pick-up dropped by a destroyed enemy: the skeleton "item_zuanshi" playing the kind's idle
/// animation, pulled toward its owner (the hero) a little faster every tick until the collision
/// pass collects it; it then rides on the hero for 3 s playing its collect animation and
/// removes itself. The eight kinds differ only in their animation indices, cue and notification.
class Items_Base : public engine::Armature, private engine::LiveCount<Items_Base> {
public:
    /// Pick-ups of every kind alive in the process.
    using engine::LiveCount<Items_Base>::liveCount;

    enum ItemState { kNormal = 0, kXiying = 1, kCollected = 2 };

    /// The shared animation file of every kind.
    static const char* const kAnimationFile;
    /// Pick-up radius in points.
    static float getRadius() { return 40; }

    /// Registers the animation file, builds the skeleton, scale 0.8, starts the pull tick.
    /// False (logged) when the file or its skeleton is missing.
    bool init() override;

    void setStateNormal() { _itemState = kNormal; }
    void setStateXiying() { _itemState = kXiying; }
    int getItemState() const { return _itemState; }
    /// Points moved toward the owner per tick; 10 at creation, +1 every tick.
    float getPullSpeed() const { return _pullSpeed; }
    Player* getOwner() const { return _owner.get(); }

    /// Places the item and starts its idle animation.
    void showPosition(const engine::Vec2& position);
    /// Collects the item: plays its cue, rides on the hero, removes itself after 3 s.
    void destoryBaoDan();
    /// One pull step toward the owner (only while being pulled and still pooled).
    void setGensui();
    /// Collect sequence steps: switch to the collect animation; then leave.
    void willFinished(engine::Node* node);
    void explosionFinished(engine::Node* node);
    /// The pull tick, every 0.016 s.
    void xiyingUpdate(float dt);
    void update(float dt) override;

    /// What a kind plays and posts.
    virtual int idleIndex() const = 0;
    virtual int collectIndex() const = 0;
    /// Posted by the collision pass when the item is picked up.
    virtual const char* pickupNotification() const = 0;
    virtual void playPickupCue() const = 0;
    /// Whether the item is still in its kind's pool of EnemyController.
    virtual bool inPool() const = 0;

protected:
    explicit Items_Base(Player* owner);
    ~Items_Base() override;

    int _itemState = kNormal;
    // Retained so a collected item riding on the hero never follows a freed plane.
    engine::RefPtr<Player> _owner;
    float _pullSpeed = 10;
};
