#pragma once

#include "armature/Armature.h"
#include "base/Math.h"

/// The treasure chest of the chest reward window: skeleton "Box" at scale 0.5 whose bone
/// "Layer2" shows the picture of the reward won. It opens, then idles in a loop until the
/// window closes and plays its closing part. It does not remove itself: it lives as long as
/// the window that holds it.
class Effect_Box : public engine::Armature {
public:
    /// Pictures of the rewards, displays 1 … `kChestCount` of "Layer2".
    static constexpr int kChestCount = 12;

    /// `chestIndex`: the reward kind, 1 … 12 (an index outside that range is logged and shows
    /// the bone's own picture). Never null: a missing skeleton file is logged and shows nothing.
    static Effect_Box* create(int chestIndex);
    using engine::Armature::init;
    bool init() override;

    /// Places the chest at `position` (in its parent) and plays the opening (movement 0); 1.3 s
    /// later the idle loop (movement 1) takes over.
    void showPosition(const engine::Vec2& position);
    /// Plays the closing part (movement 2), also when the opening has not finished. `node` is
    /// the sender of the call and not used.
    void playIndex_end(engine::Node* node = nullptr);

    /// Which reward picture was asked for (the value given to `create`).
    int getChestIndex() const { return chestIndex; }

protected:
    explicit Effect_Box(int index) : chestIndex(index) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void addRewardPictures();
    void play(int index, bool loop);

    int chestIndex = 0;
};
