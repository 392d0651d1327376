#pragma once

#include "base/Math.h"
#include "core/Scheduler.h"
#include "scene/Node.h"

#include <string>
#include <vector>

/// One bullet of a hero-side volley: offset from the plane, movement in points per second, and
/// the bullet kind (added to the firing plane's kind base).
struct VolleyShot {
    engine::Vec2 offset;
    engine::Vec2 vector;
    int kind;
};

/// A repeating timer of the hero or a wingman under one schedule key of its plane. Restarting
/// replaces the running timer, so a new fire rate applies at once.
class FireTimer {
public:
    /// `owner` outlives the timer (the timer is one of its members).
    FireTimer(engine::Node& owner, std::string key, engine::Node::ScheduleCallback tick)
        : _owner(owner), _key(std::move(key)), _tick(std::move(tick)) {}

    /// `tick` every `interval` seconds, the first one interval after the call.
    void start(float interval) {
        _owner.schedule(_tick, interval, engine::REPEAT_FOREVER, 0, _key);
    }
    void stop() { _owner.unschedule(_key); }

private:
    engine::Node& _owner;
    std::string _key;
    engine::Node::ScheduleCallback _tick;
};

/// Spawns `volley` as hero bullets from `origin`, each kind raised by `kindBase`. Nothing (and
/// false) while the plane cannot be controlled or the battle is paused.
bool fireVolley(bool canControl, const std::vector<VolleyShot>& volley, const engine::Vec2& origin,
                int kindBase = 0);
