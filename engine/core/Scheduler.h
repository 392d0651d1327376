#pragma once

#include "base/Ref.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// `repeat` value of a timer that runs until it is unscheduled.
constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

/// Update priority of the engine's own per-frame work (the action manager): before any game
/// update.
constexpr int PRIORITY_SYSTEM = INT_MIN;

/// Per-frame updates and interval timers, grouped by target (any object address; nodes use
/// themselves).
///
/// Timing: every entry keeps its own clock, the sum of the (scaled) dt of the updates that
/// ticked it. An entry is first ticked by the first `update` that starts after it was added,
/// so one added while an update runs (from a callback) first sees the next frame; the same
/// holds for a target resumed while an update runs.
///
/// A timer with delay d > 0 and interval i is due at d, d + i, d + 2i, ...; with d = 0 at i,
/// 2i, 3i, ... (i = 0: every tick, from the first). `repeat` counts the calls after the first
/// (REPEAT_FOREVER: no end); after its last call the timer is gone. Due times are compared with
/// the entry's clock with a tolerance of a microsecond, so a 0.5 s delay at 1/60 s fires on the
/// 30th tick. A long frame that passes several due times makes as many calls, in that frame.
/// The callback gets the time since its previous call (since scheduling for the first): the
/// interval, the delay, or the frame's dt for i = 0.
///
/// Paused targets accumulate nothing: paused time does not count. Pausing is by target and
/// lasts until `resumeTarget`, whether or not the target has entries.
///
/// Scheduling and unscheduling from inside a callback is safe: removals take effect at once
/// (a removed timer is not called again, not even later in the same frame), additions from the
/// next frame.
class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler() override;

    /// Runs every due timer and update. Order: updates by priority (lower first, equal
    /// priorities in scheduling order), then interval timers in scheduling order, then the
    /// functions queued with `performFunctionInMainThread` before this update began.
    void update(float dt);

    /// Per-frame update of `target`; a second call for the same target changes nothing. The
    /// callback gets the frame's dt. `paused` true pauses the target (all its entries); false
    /// leaves the target's pause state as it is. Same for `schedule`.
    void scheduleUpdate(void* target, int priority, bool paused, const Callback& callback);
    void unscheduleUpdate(void* target);

    /// A timer under (`target`, `key`); scheduling an existing key replaces the timer with a
    /// fresh one (new interval, repeat, delay and callback; its clock starts again), placed last
    /// in the scheduling order. `interval` and `delay` in seconds (negative counts as 0).
    void schedule(const Callback& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;
    /// Removes the target's timers and its update, and forgets its pause state (destroyed
    /// nodes call it so that a new object at the same address starts clean).
    void unscheduleAllForTarget(void* target);
    /// Removes every entry of every target, the engine's own included.
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    /// Speed factor applied to every dt (1 = real time).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    /// Queues `function` to run on the main thread at the end of the next `update` that begins
    /// after this call (one queued during an update waits for the following one, so delivery
    /// does not depend on how fast the other thread was). Thread-safe: the loader and network
    /// threads deliver their results through it.
    void performFunctionInMainThread(std::function<void()> function);

    /// Number of live entries (updates and timers) of `target`; leak checks use it.
    std::size_t getEntryCount(void* target) const;
    std::size_t getEntryCount() const;

private:
    struct Entry;
    struct TargetState {
        std::size_t entries = 0;
        bool paused = false;
        /// First update number in which the target's entries tick again after a resume.
        uint64_t activeFrom = 0;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    void addEntry(const EntryPtr& entry, bool paused);
    void removeEntry(Entry& entry);
    void insertUpdate(const EntryPtr& entry);
    void purge();
    void tickTimer(const EntryPtr& entry, double dt);
    bool canTick(const Entry& entry) const;
    Entry* findTimer(const std::string& key, void* target) const;

    std::vector<EntryPtr> _updates; // sorted by (priority, scheduling order)
    std::vector<EntryPtr> _timers;  // in scheduling order
    std::vector<EntryPtr> _pending; // added while an update runs
    std::unordered_map<void*, TargetState> _targets;
    uint64_t _sequence = 0;
    uint64_t _frame = 0; // number of the update running or last run
    bool _updating = false;
    bool _dirty = false; // entries were removed during the current update
    float _timeScale = 1.0f;

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _mainThreadQueue;
};

} // namespace engine
