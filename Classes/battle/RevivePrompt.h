#pragma once

#include "scene/Layer.h"

namespace engine {
namespace ui {
class Button;
}
} // namespace engine

/// The small revive offer shown when the hero has exploded: a modal layer on the running scene
/// (it swallows every touch behind it) with two buttons. "Button_revive" posts
/// "GameLayer_resetAgain" (the battle revives the hero), "Button_giveup" sets LevelManager's
/// battlePhase to 10 (the defeat); either closes the prompt.
class RevivePrompt : public engine::Layer {
public:
    /// Above everything of the battle scene.
    static constexpr int kZOrder = 10000;

    static RevivePrompt* create();
    bool init() override;

protected:
    RevivePrompt() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::ui::Button* makeButton(const char* name, const char* title, float y);
    void revive();
    void giveUp();
    void close();

    bool _answered = false; // a second tap in the same frame must not act twice
};
