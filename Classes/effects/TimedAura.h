#pragma once

#include "armature/Armature.h"
#include "base/Math.h"
#include "base/WeakPtr.h"
#include "storage/BattleLink.h"

#include <string>
#include <vector>

class SoundManager;

namespace engine {
class ParticleSystem;
} // namespace engine

/// The life cycle shared by the three auras that ride on the hero (dash, fire power, shield).
///
/// `showPosition` places the aura and runs: t = 0 appear (animation 0 and its cues), t = 0.5
/// loop (animation 1), t = d - 0.5 end (animation 2), t = d gone (removed from its parent
/// without clean-up). An aura shorter than 1 s has no room for a loop: its appear and end each
/// take half of d, the loop step and its cue are left out, and a duration of 0 or less ends on
/// the first frame it is on stage. Either way it ends and gives back the flags it took.
///
/// From `init` on it moves to its `target` every 0.016 s. While the battle is paused (the level
/// manager's `isPaused`) its sequence and animation hold, so paused time does not count.
///
/// A missing skeleton file is logged; the aura is then an empty armature that still keeps its
/// times, cues and flags.
class TimedAura : public engine::Armature {
public:
    using engine::Armature::init;

    /// When the steps come, in seconds after the start (or a reset).
    struct Timing {
        bool hasLoop; // false when the aura is too short for a loop step
        float loop;   // loop step
        float end;    // end step
        float gone;   // removal
    };
    /// The steps for a duration of `duration` seconds (negative or not a number: 0).
    static Timing timingFor(float duration);

    /// The node the aura rides on, in the same parent's coordinates; set by the creator right
    /// after `create`. Held weakly. Null, or gone: the aura stays where it is.
    engine::WeakPtr<engine::Node> target;

    /// Whether the skeleton loaded (false: an empty stand-in).
    bool hasSkeleton() const { return getArmatureData() != nullptr; }
    /// Seconds the aura lasts, as given to `create`.
    float getDuration() const { return _duration; }

    /// Places the aura at `position` (its parent's coordinates) and starts its life: the appear
    /// step runs at once, the rest on the aura's own actions.
    void showPosition(const engine::Vec2& position);
    /// Notification handler: starts the life again from the appear step.
    void resetEffect(engine::Ref* sender);
    /// Notification handler: ends the aura at once.
    void removeEffect(engine::Ref* sender);

    // The steps of the life, in order.
    void playIndex();
    void playIndex_xunhuan();
    void playIndex_end();
    void explosionFinished();

    /// Follows `target`; holds the life while the battle is paused. Runs every 0.016 s.
    void xiyingUpdate(float dt);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    using Cue = void (SoundManager::*)();

    /// What differs between the three auras (`init` loads the skeleton and the particle child
    /// and starts following; always true once the node itself is made).
    struct Style {
        const char* file = "";     // skeleton file
        const char* armature = ""; // armature name in it
        float scale = 1;
        float speed = 1;           // animation speed factor
        const char* particle = ""; // particle child's file
        float particleScale = 1;
        int particleZ = 0;
        float particleAngleVariance = -1; // degrees; negative keeps the file's
        bool particleGoesAtEnd = false;   // removed at the end step
        std::vector<Cue> appearCues;
        Cue loopCue = nullptr;
        Cue endCue = nullptr;
        const char* appearNotification = nullptr; // posted at every appear step
        const char* goneNotification = nullptr;   // posted once when the aura goes
        bool holdsDash = false; // raises the dash state from showPosition until it goes
        std::vector<std::string> resetNotifications;
        std::vector<std::string> removeNotifications;
    };

protected:
    /// `style` outlives the aura (each kind keeps one static style).
    TimedAura(const Style& style, float duration) : _style(&style), _duration(duration) {}
    ~TimedAura() override;

private:
    void runLife();
    /// Gives back what the aura took (the dash state, the state its appear step posted); once.
    void giveBack();
    void finish();

    const Style* _style;
    float _duration;
    engine::ParticleSystem* _particle = nullptr; // a child until the end step, or null
    bool _dashRaised = false;
    engine::WeakPtr<BattleLink> _dashBattle; // battle layer registered when the dash was raised
    bool _released = false;
    bool _finished = false;
    bool _heldForPause = false;
};
