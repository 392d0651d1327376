#pragma once

#include "base/Ref.h"

/// Stamina regeneration while the game runs: a counter of the seconds since start-up, ticked
/// every 1.0 s by the engine's scheduler on every screen (battles included, never paused). At
/// each full minute the profile gains 2 stamina through its capped add. Nothing is gained
/// while the game is not running: the counter lives in memory only.
class onLineTimer : public engine::Ref {
public:
    /// The one timer, made and scheduled on first use; the loading screen makes it at
    /// start-up. It goes with the engine (Director::destroyInstance), so the next run of the
    /// game starts a fresh counter.
    static onLineTimer* sharedonLineTimer();
    /// The timer if it has been made, without making it.
    static onLineTimer* getExistingInstance();

    /// Schedules online_ticker every 1.0 s on the director's scheduler.
    bool init();
    /// One second more; at every non-zero multiple of 60, +2 stamina (capped at 100).
    void online_ticker(float dt);
    /// Seconds counted since the timer was made.
    unsigned int get_online_timer() const { return _seconds; }

    static constexpr float kTickSeconds = 1.0f;
    static constexpr unsigned int kSecondsPerGain = 60;
    static constexpr int kStaminaGain = 2;

private:
    onLineTimer() = default;
    ~onLineTimer() override;

    unsigned int _seconds = 0;
};
