#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

/// The task board: the four side levels, each opened by a main-level milestone. A tap on an
/// open one starts its pre-level flow (dialogue, item shop, battle) with the level type 2; a
/// side level can be played again after it was passed.
class MainTaskLayer : public ModalLayer {
public:
    static constexpr int kSideLevels = 4;
    /// Side level k's button carries the tag kTagBase + k.
    static constexpr int kTagBase = 1000;
    static constexpr int kSideLevelType = 2;

    /// The "complateLevel" side level k (1..4) needs.
    static int requiredLevel(int k);

    /// Null when the layout cannot be read (logged).
    static MainTaskLayer* create(engine::Node* holder);
    bool init() override;

    /// Added to the holder, fading in over 0.5 s.
    void DoModal();
    /// "Button_close": click cue, fade out, removal.
    void Button_close_Callback();
    /// Shared by the four side-level buttons: the side level from the tag.
    void Button_item01_Callback(int tag);
    /// True when `completedLevel` reaches `requiredLevel`; else "pleasePassLevel" and the
    /// needed level.
    static bool LevelHelp(int requiredLevel, int completedLevel);

protected:
    explicit MainTaskLayer(engine::Node* holder) : _holder(holder) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::WeakPtr<engine::Node> _holder;
};
