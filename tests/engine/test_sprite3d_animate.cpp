/*
 * Plays segments of a model's clip through Animate3D on a sprite in a running scene, and checks
 * both the length in frames and the pose. The arm model's x position encodes the clip time, and
 * armOrigin() turns a drawn vertex back into that position, so the tests can compare the pose with
 * numbers worked out by hand. Time moves on through stepFrames(), where 60 frames make one second.
 * The remaining tests cover named clips, cloning, refused inputs and a target that is not a 3D
 * sprite.
 */
#include "Sprite3DFixture.h"

#include "support/LogCapture.h"

#include "actions/Animate3D.h"
#include "actions/CallFunc.h"
#include "actions/Repeat.h"
#include "actions/Sequence.h"
#include "scene/Animation3D.h"
#include "scene/Scene.h"
#include "scene/Sprite3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Animate3D;
using engine::Animation3D;
using engine::Sprite3D;
using engine::Vec3;

namespace {

// An arm whose x position runs 10 units per clip second over an 8-second clip, so the
// clip time can be read off the drawn vertices; a named 2-second clip moves it along y.
const char* kArmModel = R"({"version":1,
  "nodes":[{"name":"root"},{"name":"arm","parent":"root"}],
  "meshes":[{"node":"arm","positions":[0,0,0, 10,0,0, 0,10,0],"indices":[0,1,2]}],
  "animations":[
    {"duration":8,"tracks":[{"node":"arm","translation":[[0,0,0,0],[8,80,0,0]]}]},
    {"name":"wave","duration":2,"tracks":[{"node":"arm","translation":[[0,0,0,0],[2,0,20,0]]}]}
  ]})";

class Animate3DTest : public Sprite3DFixture {
protected:
    // The base set-up comes first because model() and runScene() are inherited from it. The sprite
    // has to hang in the running scene, or stepFrames() would not advance its actions.
    void SetUp() override {
        Sprite3DFixture::SetUp();
        path = model("arm.c3b", kArmModel);
        scene = runScene();
        sprite = Sprite3D::create(path);
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
    }

    /// The arm's first vertex in model space, read back through the drawn frame.
    Vec3 armOrigin() {
        // Vertices pile up in the renderer, so without the clear at(0) could belong to an earlier
        // draw.
        renderer.clear();
        sprite->visit(renderer);
        // The sprite's own transform is part of the inverted product but the arm node's is not, so
        // what remains is the translation that the clip gave the arm.
        const engine::Mat4 inverse =
            (renderer.getViewProjection() * sprite->getNodeToParentTransform()).getInversed();
        // Design x, y and depth undo the projection, divide included.
        const engine::Vertex& v = renderer.vertices().at(0);
        const engine::Vec4 h = inverse.transformVector({v.x, v.y, v.z, 1});
        return Vec3(h.x / h.w, h.y / h.w, h.z / h.w);
    }

    std::string path;
    engine::Scene* scene = nullptr;
    Sprite3D* sprite = nullptr;
};

TEST_F(Animate3DTest, ASqueezedSegmentEndsOnItsFrameAndCoversItsClipTimes) {
    Animation3D* animation = Animation3D::create(path);
    ASSERT_NE(animation, nullptr);
    // 1.7 s of clip from 3.3 s played in 0.5 s: 30 frames.
    Animate3D* attack = Animate3D::create(animation, 3.3f, 1.7f);
    // Speed is clip seconds per played second: 1.7 / 0.5 = 3.4, and the duration becomes 1.7 / 3.4
    // = 0.5.
    attack->setSpeed(1.7f / 0.5f);
    EXPECT_NEAR(attack->getDuration(), 0.5f, 1e-6f);
    // The clip time is read after the sprite has dropped the finished action, so the test holds a
    // reference of its own until release().
    attack->retain();
    sprite->runAction(attack);

    // Half of the 30 frames covers half of 1.7 s: clip time 3.3 + 0.85 = 4.15, which puts the arm
    // at x = 41.5.
    stepFrames(15);
    EXPECT_NEAR(attack->getClipTime(), 3.3f + 0.85f, 1e-4f);
    EXPECT_NEAR(armOrigin().x, 41.5f, 1e-2f);
    // Frame 29 must still run and frame 30 must end it, so a length that is off by one frame
    // either way fails.
    stepFrames(14);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(attack->getClipTime(), 5.0f, 1e-5f);
    // The pose stays where the segment ended.
    stepFrames(10);
    EXPECT_NEAR(armOrigin().x, 50.0f, 1e-2f);
    attack->release();
}

TEST_F(Animate3DTest, SegmentsInASequenceHandOverOnTheFrameTheirLengthsSay) {
    Animation3D* animation = Animation3D::create(path);
    ASSERT_NE(animation, nullptr);
    Animate3D* unfold = Animate3D::create(animation, 0, 3.3f);
    unfold->setSpeed(3.3f / 1.5f); // 90 frames
    Animate3D* attack = Animate3D::create(animation, 3.3f, 1.7f);
    attack->setSpeed(1.7f / 0.5f); // 30 frames, ten times
    std::vector<int> ends;
    // Both callbacks capture the loop counter by reference, so they record the number of the frame
    // in which they ran.
    int frame = 0;
    sprite->runAction(
        engine::Sequence::create({unfold, engine::CallFunc::create([&] { ends.push_back(frame); }),
                                  engine::Repeat::create(attack, 10),
                                  engine::CallFunc::create([&] { ends.push_back(frame); })}));
    // Runs past the expected last frame, 390, so that a small delay shows up as a wrong number and
    // not as a missing entry.
    for (frame = 1; frame <= 400; ++frame) {
        stepFrames(1);
    }
    // One extra frame in each of the ten repeats would give 90 + 10 * 31 = 400 here, so an error
    // per repeat cannot hide.
    EXPECT_EQ(ends, (std::vector<int>{90, 90 + 300}));
}

TEST_F(Animate3DTest, TheWholeClipAndNamedClips) {
    Animate3D* whole = Animate3D::create(Animation3D::create(path));
    ASSERT_NE(whole, nullptr);
    EXPECT_FLOAT_EQ(whole->getDuration(), 8);
    Animate3D* wave = Animate3D::create(Animation3D::create(path, "wave"));
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->getDuration(), 2);
    sprite->runAction(wave);
    // 60 frames are 1 s, half of "wave", so y is half of 20. An x of 0 shows that the unnamed clip
    // is not the one playing.
    stepFrames(60);
    const Vec3 origin = armOrigin();
    EXPECT_NEAR(origin.x, 0, 1e-2f);
    EXPECT_NEAR(origin.y, 10, 1e-2f);
}

TEST_F(Animate3DTest, ACloneKeepsTheSegmentAndSpeed) {
    Animate3D* original = Animate3D::create(Animation3D::create(path), 5, 3.33f);
    original->setSpeed(2);
    Animate3D* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getFromTime(), 5);
    EXPECT_FLOAT_EQ(copy->getSegment(), 3.33f);
    // The halved duration proves that the speed was copied; at normal speed it would be 3.33.
    EXPECT_FLOAT_EQ(copy->getDuration(), 3.33f / 2);
}

TEST_F(Animate3DTest, BadInputsAreRefusedWithALogLine) {
    testsupport::LogCapture log;
    EXPECT_EQ(Animate3D::create(nullptr), nullptr);
    EXPECT_TRUE(log.contains("Animate3D: no animation"));
    Animate3D* animate = Animate3D::create(Animation3D::create(path), 0, 2);
    animate->setSpeed(0);
    animate->setSpeed(-1);
    // Both refused speeds leave the earlier one in place, so the 2-second segment still lasts 2 s.
    EXPECT_FLOAT_EQ(animate->getDuration(), 2);
    EXPECT_TRUE(log.contains("speed 0 refused"));
    // On a node that is not a 3D sprite it runs its time and does nothing else.
    engine::Node* plain = engine::Node::create();
    scene->addChild(plain);
    plain->runAction(animate);
    // 120 frames are exactly the 2 s of the segment.
    stepFrames(120);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

} // namespace
