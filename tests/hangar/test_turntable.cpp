// The turntable's pitch rule: heading free, pitch held between -120 and -60 degrees.
#include "hangar/Turntable.h"

#include "base/AutoreleasePool.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

namespace {

// Both rotations are in degrees with x as the pitch, y as the heading and z as the roll, which a
// turn leaves alone.
struct TurnCase {
    const char* name;
    engine::Vec3 before;
    engine::Vec2 drag;
    engine::Vec3 after;
};

TEST(Turntable, TurnsTheHeadingFreelyAndHoldsThePitch) {
    // One unit of drag turns the model by 0.2 degrees, sideways into the heading and up or down
    // into the pitch: {50, -25} adds 10 to y and takes 5 from x. From -62 a drag of 20 would reach
    // -58, above -60, so the whole move is dropped and the heading stays at 0 too.
    const TurnCase cases[] = {
        {"inside", {-90, 10, 5}, {50, -25}, {-95, 20, 5}},
        {"a pitch above the range goes to its top, nothing else",
         {0, 10, 0},
         {50, 50},
         {-60, 10, 0}},
        {"a pitch below the range goes to its bottom", {-150, 0, 0}, {50, 50}, {-120, 0, 0}},
        {"a move that would leave the range is ignored", {-62, 0, 0}, {50, 20}, {-62, 0, 0}},
        {"onto the bound itself", {-65, 0, 0}, {0, 25}, {-60, 0, 0}},
        {"the heading has no bound", {-90, 350, 0}, {100, 0}, {-90, 370, 0}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* model = engine::Node::create();
        model->setRotation3D(c.before);
        turntable::turn(model, c.drag);
        EXPECT_FLOAT_EQ(model->getRotation3D().x, c.after.x);
        EXPECT_FLOAT_EQ(model->getRotation3D().y, c.after.y);
        EXPECT_FLOAT_EQ(model->getRotation3D().z, c.after.z);
    }
    turntable::turn(nullptr, {1, 1});               // nothing to turn
    engine::AutoreleasePool::getInstance().clear(); // no frame ends here to drop the models
}

} // namespace
