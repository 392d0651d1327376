#pragma once

#include "battle/GameEntity.h"

/// A plane with health: the hero, wingmen, enemies and bosses.
class AirCraft : public GameEntity {
public:
    /// `hp` -= damage; at 0 or below calls die() and returns true.
    virtual bool hurt(float damage);
    /// Sets `hp` to 0 (the hero and bosses do more).
    virtual void die();
    /// forward(distance); the turn is not applied.
    virtual void move(float distance, float turn);
    /// Sets the alive flag.
    virtual void reset();

    bool alive() const { return _alive; }
    float getHp() const { return _hp; }
    void setHp(float hp) { _hp = hp; }

protected:
    AirCraft() = default;

    bool _alive = false;
    float _hp = 0;
};
