#pragma once

namespace engine {
class Node;
struct Vec2;
} // namespace engine

/// The turntable of the hangar and the wingman bay: a finger dragged over the screen turns the
/// model standing in the centre. The heading turns freely; the pitch stays between kMinPitch and
/// kMaxPitch degrees.
namespace turntable {
constexpr float kDragScale = 0.2f;
constexpr float kMinPitch = -120.0f;
constexpr float kMaxPitch = -60.0f;

/// Applies one touch move of `delta` (design units) to `model`'s 3D rotation: a pitch found
/// outside the range is first put back on its nearer bound (that move turns nothing else); a
/// move that would take the pitch out of the range is ignored; any other adds
/// (0.2 dy, 0.2 dx, 0).
void turn(engine::Node* model, const engine::Vec2& delta);
} // namespace turntable
