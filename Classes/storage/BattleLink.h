#pragma once

/// What the level manager asks of the running battle. The battle layer implements it and
/// registers itself with LevelManager::setGamelayer, so storage needs no battle class.
class BattleLink {
public:
    virtual ~BattleLink() = default;

    /// Pauses (or resumes) the scheduled updates and actions of every live enemy, boss and
    /// bomb item, each list walked from last to first.
    virtual void pauseLiveObjects(bool pause) = 0;
    /// Moves both far background strips by `dy` points.
    virtual void shiftBackStrips(float dy) = 0;
    /// Tells the battle's observers that it is now paused (or running again); called once the
    /// live objects and the hero are.
    virtual void announcePause(bool paused) = 0;
};
