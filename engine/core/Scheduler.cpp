/*
 * Drives per-frame updates and timers from one update call; each entry has its own clock, and
 * state shared by its target decides whether it may tick. A frame walks the updates, then the
 * timers, then purges, and last runs the functions queued for the main thread. During the walk,
 * additions collect in _pending and removals only set a flag, and purge then applies both. The
 * counts in _targets must match the entries not marked removed, since they decide when a target's
 * state is dropped. Only the function queue is guarded by a mutex; the rest expects one thread.
 */
#include "core/Scheduler.h"

#include "base/Log.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are sums of float steps; a microsecond of slack keeps "0.5 s at 1/60 s" on frame
// 30 instead of 31.
constexpr double kTolerance = 1e-6;
} // namespace

// One record serves both kinds of entry: updates use the priority, while timers use the key,
// interval, delay, repeat, clock and calls.
struct Scheduler::Entry {
    void* target = nullptr;
    std::string key;
    bool isUpdate = false;
    int priority = 0;
    Callback callback;
    double interval = 0;
    double delay = 0;
    unsigned int repeat = 0;
    double clock = 0;        // unpaused seconds ticked since scheduling
    unsigned long calls = 0; // calls made so far
    uint64_t sequence = 0;
    bool removed = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

bool Scheduler::canTick(const Entry& entry) const {
    if (entry.removed) {
        return false;
    }
    auto it = _targets.find(entry.target);
    return it == _targets.end() || (!it->second.paused && it->second.activeFrom <= _frame);
}

void Scheduler::update(float dt) {
    if (_updating) {
        log("Scheduler::update: nested call ignored");
        return;
    }
    _updating = true;
    ++_frame;
    const float scaled = dt * _timeScale;

    // Only what was queued before the frame began runs in it: a loader thread that finishes
    // while the frame's updates run is answered in the next frame, however fast it was.
    std::vector<std::function<void()>> queued;
    {
        // The lock covers only the swap. The functions run later without it, so they can queue
        // more work without deadlocking.
        std::lock_guard<std::mutex> lock(_queueMutex);
        queued.swap(_mainThreadQueue);
    }

    // Nothing is inserted into or erased from the lists while they are walked: additions wait
    // in _pending, removals are marks. Each entry is held while its callback runs, so a
    // callback that unschedules itself stays alive until it returns.
    for (std::size_t i = 0; i < _updates.size(); ++i) {
        EntryPtr entry = _updates[i];
        if (canTick(*entry)) {
            entry->callback(scaled);
        }
    }
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        EntryPtr entry = _timers[i];
        if (canTick(*entry)) {
            tickTimer(entry, scaled);
        }
    }
    // Cleared before the queued functions run, so what they schedule goes straight into the lists
    // instead of waiting in _pending.
    _updating = false;
    purge();

    for (auto& function : queued) {
        function();
    }
}

// Due times are computed from the number of calls made, so a late frame does not shift the later
// ones. With delay 0.5 and interval 0.2 they are 0.5, 0.7 and 0.9; a tick that moves the clock
// from 0.4 to 0.75 makes two calls, with arguments 0.5 and 0.2.
void Scheduler::tickTimer(const EntryPtr& entry, double dt) {
    Entry& e = *entry;
    e.clock += dt;
    const double firstDue = e.delay > 0 ? e.delay : e.interval;
    // Tested again after each call, so a callback that unschedules its own timer also ends the
    // remaining catch-up calls.
    while (!e.removed) {
        const double due = firstDue + static_cast<double>(e.calls) * e.interval;
        // Without an interval, a delay holds back only the first call; after it, each tick makes
        // one call.
        const bool everyTick = e.interval <= 0 && e.calls > 0;
        if (!everyTick && e.clock + kTolerance < due) {
            break;
        }
        float argument;
        if (e.calls == 0) {
            argument = static_cast<float>(firstDue > 0 ? firstDue : dt);
        } else {
            argument = static_cast<float>(e.interval > 0 ? e.interval : dt);
        }
        // Counted before the test below: with repeat 2, the third call makes calls 3, which
        // exceeds repeat and removes the timer.
        ++e.calls;
        // The last call removes the timer first, so the callback may schedule the same key anew.
        if (e.repeat != REPEAT_FOREVER && e.calls > e.repeat) {
            removeEntry(e);
        }
        e.callback(argument);
        if (e.interval <= 0) {
            break; // at most one call per tick
        }
    }
}

void Scheduler::addEntry(const EntryPtr& entry, bool paused) {
    entry->sequence = ++_sequence;
    TargetState& state = _targets[entry->target];
    // Pending entries are counted from here on, so getEntryCount includes them before purge moves
    // them into a list.
    ++state.entries;
    if (paused) {
        state.paused = true;
    }
    if (_updating) {
        _pending.push_back(entry);
    } else if (entry->isUpdate) {
        insertUpdate(entry);
    } else {
        _timers.push_back(entry);
    }
}

// Comparing sequence after priority keeps equal priorities in scheduling order, and upper_bound
// keeps the list sorted without sorting it again.
void Scheduler::insertUpdate(const EntryPtr& entry) {
    auto at = std::upper_bound(_updates.begin(), _updates.end(), entry,
                               [](const EntryPtr& a, const EntryPtr& b) {
                                   if (a->priority != b->priority) {
                                       return a->priority < b->priority;
                                   }
                                   return a->sequence < b->sequence;
                               });
    _updates.insert(at, entry);
}

// Marks the entry and lowers its target's count; a second call does nothing. Outside an update the
// purge may destroy the entry, so the reference must not be used after this returns unless the
// caller holds a pointer to it, as update does.
void Scheduler::removeEntry(Entry& entry) {
    if (entry.removed) {
        return;
    }
    entry.removed = true;
    auto it = _targets.find(entry.target);
    if (it != _targets.end() && it->second.entries > 0) {
        --it->second.entries;
        // A paused target keeps its state even with no entries left, so that whatever is scheduled
        // for it later starts out paused.
        if (it->second.entries == 0 && !it->second.paused) {
            _targets.erase(it);
        }
    }
    _dirty = true;
    if (!_updating) {
        purge();
    }
}

// Removals go first, so an entry both added and removed during one update is dropped from _pending
// and never reaches the other lists.
void Scheduler::purge() {
    if (_dirty) {
        auto isRemoved = [](const EntryPtr& e) { return e->removed; };
        _updates.erase(std::remove_if(_updates.begin(), _updates.end(), isRemoved), _updates.end());
        _timers.erase(std::remove_if(_timers.begin(), _timers.end(), isRemoved), _timers.end());
        _pending.erase(std::remove_if(_pending.begin(), _pending.end(), isRemoved), _pending.end());
        _dirty = false;
    }
    if (!_pending.empty()) {
        std::vector<EntryPtr> pending;
        pending.swap(_pending);
        for (const EntryPtr& entry : pending) {
            if (entry->isUpdate) {
                insertUpdate(entry);
            } else {
                _timers.push_back(entry);
            }
        }
    }
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const Callback& callback) {
    if (!target || !callback) {
        log("Scheduler::scheduleUpdate: null target or callback ignored");
        return;
    }
    auto sameTarget = [target](const EntryPtr& e) {
        return e->isUpdate && !e->removed && e->target == target;
    };
    // _pending is searched too, otherwise two calls during the same update would leave the target
    // with two updates.
    if (std::any_of(_updates.begin(), _updates.end(), sameTarget) ||
        std::any_of(_pending.begin(), _pending.end(), sameTarget)) {
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->isUpdate = true;
    entry->priority = priority;
    entry->callback = callback;
    addEntry(entry, paused);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&_updates, &_pending}) {
        for (const EntryPtr& e : *list) {
            if (e->isUpdate && !e->removed && e->target == target) {
                removeEntry(*e);
                // The loop must stop here, because removeEntry may have purged the list it is
                // walking.
                return;
            }
        }
    }
}

// Finds at most one live timer, since schedule removes the old one before adding another under the
// same target and key. The pointer is good only until the next purge.
Scheduler::Entry* Scheduler::findTimer(const std::string& key, void* target) const {
    for (const auto* list : {&_timers, &_pending}) {
        for (const EntryPtr& e : *list) {
            if (!e->isUpdate && !e->removed && e->target == target && e->key == key) {
                return e.get();
            }
        }
    }
    return nullptr;
}

void Scheduler::schedule(const Callback& callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    if (!target || !callback) {
        log("Scheduler::schedule: null target or callback for '%s' ignored", key.c_str());
        return;
    }
    if (Entry* existing = findTimer(key, target)) {
        removeEntry(*existing);
    }
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->key = key;
    entry->callback = callback;
    // Intervals below the tolerance would make a frame call the timer millions of times.
    entry->interval = interval > kTolerance ? interval : 0.0;
    entry->delay = delay > 0 ? delay : 0.0;
    entry->repeat = repeat;
    addEntry(entry, paused);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Entry* existing = findTimer(key, target)) {
        removeEntry(*existing);
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) {
        return;
    }
    if (it->second.entries > 0) {
        for (const auto* list : {&_updates, &_timers, &_pending}) {
            for (const EntryPtr& e : *list) {
                if (e->target == target && !e->removed) {
                    // Marked directly, because removeEntry could purge the list during this walk.
                    // The count needs no update, as the whole target state is erased below.
                    e->removed = true;
                    _dirty = true;
                }
            }
        }
    }
    _targets.erase(target);
    if (!_updating) {
        purge();
    }
}

void Scheduler::unscheduleAll() {
    for (const auto* list : {&_updates, &_timers, &_pending}) {
        for (const EntryPtr& e : *list) {
            e->removed = true;
        }
    }
    _dirty = true;
    // This forgets the pauses as well, so targets that were paused start unpaused when scheduled
    // again.
    _targets.clear();
    if (!_updating) {
        purge();
    }
}

void Scheduler::pauseTarget(void* target) {
    if (target) {
        // Creates the state if the target has none, which lets a target be paused before anything
        // is scheduled for it.
        _targets[target].paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end() || !it->second.paused) {
        return;
    }
    it->second.paused = false;
    // If the target is resumed while update 7 runs, this is 8, so its entries later in that walk
    // are still skipped. If it is resumed between updates 7 and 8, it is also 8, and the next
    // update ticks them.
    it->second.activeFrom = _frame + 1;
    if (it->second.entries == 0) {
        _targets.erase(it);
    }
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

std::size_t Scheduler::getEntryCount(void* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? 0 : it->second.entries;
}

std::size_t Scheduler::getEntryCount() const {
    std::size_t total = 0;
    for (const auto& [target, state] : _targets) {
        total += state.entries;
    }
    return total;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    // An empty std::function would throw when update called it, so it is never queued.
    if (!function) {
        return;
    }
    std::lock_guard<std::mutex> lock(_queueMutex);
    _mainThreadQueue.push_back(std::move(function));
}

} // namespace engine
