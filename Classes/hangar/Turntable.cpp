/*
 * Turns a model by one touch move at a time, judging each move against the model's present
 * rotation, so nothing is remembered between moves.
 */
#include "hangar/Turntable.h"

#include "base/Math.h"
#include "scene/Node.h"

using namespace engine;

namespace turntable {

void turn(Node* model, const Vec2& delta) {
    if (!model) {
        return;
    }
    Vec3 rotation = model->getRotation3D();
    const float dx = delta.x * kDragScale;
    const float dy = delta.y * kDragScale;
    if (rotation.x > kMaxPitch) {
        rotation.x = kMaxPitch;
    } else if (rotation.x < kMinPitch) {
        rotation.x = kMinPitch;
    } else if (rotation.x + dy < kMinPitch || rotation.x + dy > kMaxPitch) {
        // The heading is dropped as well: at pitch -65 a dy of 60 adds 12 degrees and would reach
        // -53, so the whole move is ignored.
        return;
    } else {
        rotation.x += dy;
        rotation.y += dx;
    }
    model->setRotation3D(rotation);
}

} // namespace turntable
