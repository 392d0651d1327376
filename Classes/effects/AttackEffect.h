#pragma once

#include "base/Math.h"
#include "base/RefPtr.h"
#include "effects/OneShotEffect.h"

#include <cstdint>
#include <vector>

namespace engine {
class Sprite;
class Texture2D;
struct Vertex;
} // namespace engine

/// The red flash shown when the hero is hit: skeleton "HeroAttacked" at scale 2 on the battle
/// overlay, with a short shake of the running scene. Made by the hero on every hit.
///
/// Hits close together stack several flashes on one spot. A run of stacked flashes (siblings
/// in a row with the same quad) is drawn as one quad by the first of them: its picture's alpha
/// is what the copies drawn one over another would leave, so the screen looks the same while a
/// full-screen blend is paid once instead of once a copy.
class AttackEffect : public OneShotEffect {
public:
    using engine::Node::visit;
    void visit(engine::Renderer& renderer, const engine::Mat4& parentTransform) override;

    /// Never null (a missing skeleton file is logged and shows nothing).
    static AttackEffect* create();
    bool init() override;
    /// Shows the flash at `position` (design coordinates of the screen; the hero uses the
    /// centre, (540, 960)) and shakes the running scene.
    void showExplosion(const engine::Vec2& position);

protected:
    AttackEffect() = default;

private:
    /// The flash's one picture and its quad under `parentTransform`; null when the flash is
    /// not a single plain sprite (then it is drawn as any node).
    engine::Sprite* singleSprite(const engine::Renderer& renderer,
                                 const engine::Mat4& parentTransform, engine::Vertex quad[4]) const;

    engine::RefPtr<engine::Texture2D> _stacked; // the run's picture, remade as opacities change
    std::vector<uint8_t> _stackedLut;
    uint64_t _stackedFrom = 0; // the picture it was made from, and its version
    uint32_t _stackedFromVersion = 0;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
