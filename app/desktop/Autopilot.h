#pragma once

#include "base/Math.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

/// How well the autopilot plays: how late it sees (reaction), how far off it lines up (aim
/// error) and how fast its finger moves.
struct AutopilotSkill {
    std::string preset;    // "good", "casual" or "custom" once overridden
    float reaction = 0;    // seconds between seeing and acting
    float aimError = 0;    // points, the largest offset of its aiming point
    float fingerSpeed = 0; // points per second the finger moves at most
};

/// The preset named `name` ("good" or "casual"); false for another name.
bool autopilotPreset(const std::string& name, AutopilotSkill& out);

/// The autopilot's own random numbers (splitmix64): the same on every platform, and never the
/// game's, so a battle's own random sequence does not depend on whether the bot flies it.
class AutopilotRandom {
public:
    explicit AutopilotRandom(std::uint64_t seed) : _state(seed) {}
    std::uint64_t next();
    /// Uniform in [-1, 1].
    float signedUnit();

private:
    std::uint64_t _state;
};

/// One battle flown, as the report line and the closing line give it.
struct AutopilotBattle {
    bool side = false;
    int level = 0;
    std::string result; // "won", "lost", "left"; empty while the battle runs
    long frames = 0;
    double seconds = 0;
    int deaths = 0;
    int revives = 0;
    int hits = 0;
    int hero = 0;
    int heroLevel = 0;
    std::array<int, 6> skills{};  // by skill button: fire power, bomb, shield, dash, medicine,
                                  // transformation
    std::array<int, 8> pickUps{}; // by kAutopilotPickUps
};

/// Names of the skills (by button) and of the pick-ups in the report.
extern const char* const kAutopilotSkills[6];
extern const char* const kAutopilotPickUps[8];

/// Plays the battle on screen through the touch input, as a player would: one finger drags the
/// hero, a second taps the skill buttons, the revive offer and the guide's highlights. It
/// reads only what is on screen (nodes of the battle and its overlay) and changes nothing
/// directly. Outside a battle it does nothing.
class Autopilot {
public:
    /// `revives`: how many revive offers per battle it takes before giving up; `seed` the run's.
    Autopilot(const AutopilotSkill& skill, int revives, long seed);
    ~Autopilot();

    /// After each frame: looks, decides, touches. `dt` is the frame's game time.
    void afterFrame(float dt);

    /// Battles ended so far (the newest last); each is reported once by takeFinished().
    bool hasFinished() const { return !_finished.empty(); }
    std::vector<AutopilotBattle> takeFinished();
    /// The battle in flight (result empty), if any.
    bool inBattle() const { return _inBattle; }
    const AutopilotBattle& current() const { return _battle; }

    const AutopilotSkill& skill() const { return _skill; }
    long seed() const { return _seed; }

    /// The report line of `battle` (one JSON object, no line break).
    std::string reportLine(const AutopilotBattle& battle) const;
    /// "level 1 won in 61.4 s, 0 deaths, 0 revives".
    static std::string summary(const AutopilotBattle& battle);

    /// Finger ids of the drag and of the taps: apart from the script's and the mouse's 0.
    static constexpr int kDragFinger = 7;
    static constexpr int kTapFinger = 8;

    struct Seen {
        const void* id = nullptr; // the node, only to match it across snapshots
        engine::Vec2 at;
        float radius = 0;
        int kind = 0; // bullets: 0; bodies: 1 enemy, 2 boss; pick-ups: the kind
    };
    struct Snapshot {
        double time = 0;
        engine::Vec2 hero;
        float heroRadius = 0;
        std::vector<Seen> bullets;
        std::vector<Seen> bodies;
        std::vector<Seen> pickUps;
        std::vector<float> missileColumns; // x of the missile warnings showing
    };

private:
    struct Moving {
        engine::Vec2 at;
        engine::Vec2 velocity;
        float radius;
        int kind;
    };

    void startBattle();
    void endBattle(const std::string& result);
    Snapshot look() const;
    void countPickUps(const Snapshot& now);
    void countHits();
    /// What the hero sees with its delay, moving things with the motion they showed.
    std::vector<Moving> moving(const std::vector<Seen> Snapshot::*list) const;
    void steer(float dt);
    void useSkills();
    bool tapSkill(int button);
    void answerWindows();
    bool tapAt(const engine::Vec2& screen);
    void lift();
    std::size_t seenIndex() const;
    const Snapshot& seen() const;

    AutopilotSkill _skill;
    int _revivesAllowed;
    long _seed;
    AutopilotRandom _random;

    bool _inBattle = false;
    AutopilotBattle _battle;
    std::vector<AutopilotBattle> _finished;
    double _time = 0;
    std::deque<Snapshot> _snapshots;
    std::map<const void*, int> _pickUpsLastSeen; // pick-up -> kind, near the hero last frame
    float _lastHealth = -1;
    int _lastHeroState = 0;
    bool _fingerDown = false;
    engine::Vec2 _finger; // screen point of the drag finger
    engine::Vec2 _aimOffset;
    double _aimRedrawAt = 0;
    double _nextTapAt = 0;
    double _windowSeenAt = -1;
    bool _reviveAsked = false;
    bool _reviveRefused = false;
    bool _threatened = false; // the best move still runs into something
};

/// Appends `line` and a line break to the file at `path` (made if missing); false when it
/// cannot be written.
bool appendAutopilotReport(const std::string& path, const std::string& line);
