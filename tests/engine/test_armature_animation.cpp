/*
 * Plays the movements of a small armature described in JSON and checks its events, bone poses,
 * displays and drawing. The fixture writes the description and two pictures, loads them and puts
 * the armature in a running scene. A test then starts a movement, moves time on with step(), one
 * update at a time, and looks at the bones or at the log in events. The callbacks stamp their
 * entries with the shared frame counter, so the expected texts name the update on which something
 * happened.
 */
#include "ArmatureFixture.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/Bone.h"
#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using engine::Armature;
using engine::ArmatureAnimation;
using engine::Bone;
using engine::MovementEventType;

namespace {

// 60 key frames per second, so at 1/60 s one update is one frame at speed 1.
//  0 "walk": 30 frames, once; body slides x 0 -> 60 and fades; arm turns in steps, then hides.
//  1 "run": 20 frames, looping; an event on the arm at 5.
//  2 "blend": 10 frames, once, blended in over 6 frames.
//  3 "swap": 10 frames, looping; body shows display 0, then 1 from frame 5.
const char* kHero = R"({
    "frameRate": 60,
    "armatures": [{
        "name": "hero",
        "bones": [
            {"name": "body", "displays": [{"picture": "a.png"}, {"picture": "b.png"}]},
            {"name": "arm", "parent": "body", "x": 5, "z": -1,
             "displays": [{"picture": "a.png", "blend": "additiveOne"}]},
            {"name": "free", "x": 7, "y": 8, "rotation": 45}
        ],
        "movements": [
            {"name": "walk", "duration": 30,
             "bones": [
                {"name": "body", "frames": [{"frame": 0, "x": 0}, {"frame": 30, "x": 60, "opacity": 0}]},
                {"name": "arm", "frames": [
                    {"frame": 0, "rotation": 0, "display": 0},
                    {"frame": 10, "rotation": 90, "tween": false},
                    {"frame": 20, "rotation": 180, "display": -1}]}
             ],
             "events": [{"frame": 0, "name": "begin"}, {"frame": 10, "name": "step"},
                        {"frame": 30, "name": "end"}]},
            {"name": "run", "duration": 20, "loop": true,
             "bones": [{"name": "body", "frames": [{"frame": 0, "x": 0}, {"frame": 20, "x": 40}]}],
             "events": [{"frame": 5, "name": "kick", "bone": "arm"}]},
            {"name": "blend", "duration": 10, "durationTo": 6,
             "bones": [{"name": "body", "frames": [{"frame": 0, "x": 100}]}]},
            {"name": "swap", "duration": 10, "loop": true,
             "bones": [{"name": "body", "frames": [{"frame": 0, "display": 0}, {"frame": 5, "display": 1}]}]}
        ]
    }]
})";

class ArmatureAnimationTest : public ArmatureFixture {
protected:
    // The order matters: the files must exist before addArmatureFileInfo reads them, and the
    // description must be loaded before create can find "hero" by name. The scene has to run for
    // the armature to get updates.
    void SetUp() override {
        ArmatureFixture::SetUp();
        writeAsset("hero/hero.ExportJson", kHero);
        writePicture("hero/a.png", 4, 4);
        writePicture("hero/b.png", 6, 2);
        ASSERT_TRUE(manager()->addArmatureFileInfo("hero/hero.ExportJson"));
        scene = runScene();
        armature = Armature::create("hero");
        ASSERT_NE(armature, nullptr);
        scene->addChild(armature);
        animation = armature->getAnimation();
    }

    // Records every callback as "<update number>:<what>".
    void record() {
        animation->setMovementEventCallFunc(
            [this](Armature* from, MovementEventType type, const std::string& movement) {
                EXPECT_EQ(from, armature);
                // Only START and COMPLETE are told apart by value; whatever else arrives is logged
                // as LOOP_COMPLETE.
                const char* kind = type == MovementEventType::START      ? "START"
                                   : type == MovementEventType::COMPLETE ? "COMPLETE"
                                                                         : "LOOP_COMPLETE";
                events.push_back(std::to_string(frame) + ":" + kind + " " + movement);
            });
        // The two numbers are the frame the event is keyed on and the frame the animation has
        // reached by the end of the update. "9:end 30/30 body" is the event of frame 30, reported
        // in update 9. An event with no bone in the data, such as "begin", is expected with the
        // body.
        animation->setFrameEventCallFunc([this](Bone* bone, const std::string& name, int origin,
                                                int current) {
            events.push_back(std::to_string(frame) + ":" + name + " " + std::to_string(origin) +
                             "/" + std::to_string(current) + " " + (bone ? bone->getName() : "-"));
        });
    }

    // The counter goes up before the update runs, so callbacks fired inside the first update are
    // stamped 1, not 0.
    void step(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            stepFrames(1);
        }
    }

    Bone* bone(const char* name) { return armature->getBone(name); }

    engine::Scene* scene = nullptr;
    Armature* armature = nullptr;
    ArmatureAnimation* animation = nullptr;
    std::vector<std::string> events;
    int frame = 0;
};

// One play() call with its settings and the complete log it must give, in order. A missing, extra
// or swapped entry fails the case.
struct TimingCase {
    const char* name;
    const char* movement;
    // Frames of blending before frame 0 is reached. -1 takes the value from the data, 6 for
    // "blend", and 0 turns blending off.
    int durationTo;
    // -1 takes the setting from the data, 0 plays once and 1 loops, whatever the data says.
    int loop;
    // Frames moved per update, since the data has 60 frames per second and an update lasts 1/60 s.
    float speed;
    int updates;
    std::vector<std::string> expected;
};

// START waits for the first update. At speed 3.5, update 3 stands at 10.5 and reports frame 10,
// and update 9 would be at 31.5 but stops at 30. In a loop the position has already wrapped when
// the events of the round's end are reported, hence "end 30/0", and frame 0 of the new round fires
// in the same update. At speed 45 one update of "run" covers two rounds of 20 and 5 frames more,
// so the kick comes three times. Blending adds its frames in front: 6 + 10 ends "blend" at 16.
const TimingCase kTiming[] = {
    {"once_as_in_data",
     "walk",
     -1,
     -1,
     1,
     40,
     {"1:START walk", "1:begin 0/1 body", "10:step 10/10 body", "30:end 30/30 body",
      "30:COMPLETE walk"}},
    {"once_at_double_speed",
     "walk",
     -1,
     -1,
     2,
     40,
     {"1:START walk", "1:begin 0/2 body", "5:step 10/10 body", "15:end 30/30 body",
      "15:COMPLETE walk"}},
    {"passed_frames_report_where_the_animation_is",
     "walk",
     -1,
     -1,
     3.5f,
     40,
     {"1:START walk", "1:begin 0/3 body", "3:step 10/10 body", "9:end 30/30 body",
      "9:COMPLETE walk"}},
    {"once_forced_to_loop",
     "walk",
     -1,
     1,
     1,
     61,
     {"1:START walk", "1:begin 0/1 body", "10:step 10/10 body", "30:end 30/0 body",
      "30:LOOP_COMPLETE walk", "30:begin 0/0 body", "40:step 10/10 body", "60:end 30/0 body",
      "60:LOOP_COMPLETE walk", "60:begin 0/0 body"}},
    {"loop_as_in_data",
     "run",
     -1,
     -1,
     1,
     45,
     {"1:START run", "5:kick 5/5 arm", "20:LOOP_COMPLETE run", "25:kick 5/5 arm",
      "40:LOOP_COMPLETE run", "45:kick 5/5 arm"}},
    {"loop_forced_off", "run", -1, 0, 1, 45, {"1:START run", "5:kick 5/5 arm", "20:COMPLETE run"}},
    {"loop_at_half_speed",
     "run",
     -1,
     -1,
     0.5f,
     50,
     {"1:START run", "10:kick 5/5 arm", "40:LOOP_COMPLETE run", "50:kick 5/5 arm"}},
    {"several_rounds_in_one_update",
     "run",
     -1,
     -1,
     45,
     1,
     {"1:START run", "1:kick 5/5 arm", "1:LOOP_COMPLETE run", "1:kick 5/5 arm",
      "1:LOOP_COMPLETE run", "1:kick 5/5 arm"}},
    {"blend_from_the_data_comes_first",
     "blend",
     -1,
     -1,
     1,
     30,
     {"1:START blend", "16:COMPLETE blend"}},
    {"blend_turned_off", "blend", 0, -1, 1, 30, {"1:START blend", "10:COMPLETE blend"}},
    {"blend_asked_for",
     "walk",
     4,
     -1,
     1,
     40,
     {"1:START walk", "4:begin 0/0 body", "14:step 10/10 body", "34:end 30/30 body",
      "34:COMPLETE walk"}},
};

TEST_F(ArmatureAnimationTest, EventsComeOnTheirFramesAtAnySpeedAndLoopSetting) {
    for (const TimingCase& timing : kTiming) {
        SCOPED_TRACE(timing.name);
        // The cases share one armature, so the log and the counter start afresh each time. A
        // looping movement left over from the case before is replaced by play() and must add
        // nothing to the new log.
        events.clear();
        frame = 0;
        record();
        animation->setSpeedScale(timing.speed);
        animation->play(timing.movement, timing.durationTo, timing.loop);
        step(timing.updates);
        EXPECT_EQ(events, timing.expected);
    }
}

TEST_F(ArmatureAnimationTest, ALoopThatPassesMillionsOfTimesInOneUpdateStillEndsTheUpdate) {
    // A huge frame rate or speed makes one update cover a hundred million rounds of "run".
    record();
    // 2e9 frames in one update, over 20 frames a round, is a hundred million rounds. Reporting
    // each one would stall the update and fill memory, so the number of callbacks has to be
    // limited.
    animation->setSpeedScale(2e9f);
    animation->play("run", 0, 1);
    step(1);
    const auto loops = std::count(events.begin(), events.end(), "1:LOOP_COMPLETE run");
    // The exact limit is left open: some loops must be reported, but far fewer than were passed.
    EXPECT_GT(loops, 0);
    EXPECT_LT(loops, 100000);
    EXPECT_TRUE(animation->isPlaying());
    // Back at normal speed the movement goes on: one round in every 20 updates.
    animation->setSpeedScale(1);
    events.clear();
    step(20);
    // The frame on which the huge update left the movement is not fixed, so the search ignores the
    // update number. Any 20 updates in a row hold exactly one end of a round.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) {
                                return e.find("LOOP_COMPLETE") != std::string::npos;
                            }),
              1);
}

TEST_F(ArmatureAnimationTest, PlayingByIndexAndByNameIsTheSame) {
    EXPECT_EQ(animation->getMovementCount(), 4);
    record();
    animation->playWithIndex(1);
    EXPECT_EQ(animation->getCurrentMovementID(), "run");
    step(20);
    // Playing the movement that is already running starts it again: a new START comes at 21 and
    // the kick 5 frames into the new round, at 25.
    animation->play("run");
    step(20);
    EXPECT_EQ(events, (std::vector<std::string>{"1:START run", "5:kick 5/5 arm",
                                                "20:LOOP_COMPLETE run", "21:START run",
                                                "25:kick 5/5 arm", "40:LOOP_COMPLETE run"}));
}

TEST_F(ArmatureAnimationTest, UnknownMovementsChangeNothing) {
    animation->play("run");
    step(3);
    animation->play("fly");
    // Valid indexes are 0 to 3, so 4 is the first one past the end. A refused call leaves the
    // running movement on its frame instead of stopping it.
    animation->playWithIndex(4);
    animation->playWithIndex(-1);
    EXPECT_TRUE(logs.hasLine("Armature hero: no movement fly"));
    EXPECT_TRUE(logs.hasLine("Armature hero: no movement 4 (it has 4)"));
    EXPECT_EQ(animation->getCurrentMovementID(), "run");
    EXPECT_EQ(animation->getCurrentFrameIndex(), 3);
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(ArmatureAnimationTest, KeyFramesAreInterpolatedOrHeld) {
    animation->play("walk");
    // Frame 0 shows at once.
    EXPECT_FLOAT_EQ(bone("body")->getPositionX(), 0);
    step(15);
    // Frame 15 is halfway between the keys at 0 and 30, so x is 60 * 15 / 30 = 30. The key at 0
    // names no opacity and counts as 255, which makes the fade stand at 127.5; the tolerance lets
    // it be rounded either way.
    EXPECT_NEAR(bone("body")->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(bone("body")->getDisplayRenderNode()->getOpacity(), 127.5, 1); // 255 -> 0, halfway
    EXPECT_FLOAT_EQ(bone("arm")->getRotation(), 90);                           // held from frame 10
    EXPECT_FLOAT_EQ(bone("arm")->getPositionX(), 5);                           // setup pose
    EXPECT_FLOAT_EQ(bone("free")->getRotation(), 45); // no track: setup pose
    step(5);
    // Frame 20 names display -1, which means no display: the bone stays but has no node to draw.
    EXPECT_EQ(bone("arm")->getDisplayIndex(), -1);
    EXPECT_EQ(bone("arm")->getDisplayRenderNode(), nullptr);
    step(20);
    // Done: the last frame is held.
    EXPECT_TRUE(animation->isComplete());
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(bone("body")->getPositionX(), 60);
    EXPECT_EQ(bone("body")->getDisplayRenderNode()->getOpacity(), 0);
}

TEST_F(ArmatureAnimationTest, BlendingGoesFromThePoseBeforeToFrameZero) {
    animation->play("walk");
    step(30);
    ASSERT_FLOAT_EQ(bone("body")->getPositionX(), 60);
    animation->play("blend"); // 6 frames of blending to x 100
    EXPECT_FLOAT_EQ(bone("body")->getPositionX(), 60);
    // Halfway through the 6 blend frames x is 60 + 40 * 3 / 6 = 80. The movement itself has not
    // begun yet, so its frame index stays 0.
    step(3);
    EXPECT_NEAR(bone("body")->getPositionX(), 80, 1e-3);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0);
    step(3);
    EXPECT_NEAR(bone("body")->getPositionX(), 100, 1e-3);
    // The opacity the walk ended on blends back too.
    EXPECT_EQ(bone("body")->getDisplayRenderNode()->getOpacity(), 255);
}

TEST_F(ArmatureAnimationTest, FadingTheArmatureFadesItsBonesPictures) {
    armature->setOpacity(0);
    // The arm's picture sits three levels down, under the arm bone, the body bone and the
    // armature, so the displayed opacity has to pass through both bones to reach it.
    auto* picture = bone("arm")->getDisplayRenderNode();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getDisplayedOpacity(), 0);
    armature->setOpacity(255);
    EXPECT_EQ(picture->getDisplayedOpacity(), 255);
}

TEST_F(ArmatureAnimationTest, BonesAreNodesUnderTheirParentsWithSpritesAsDisplays) {
    // The bone hierarchy is also the node tree: a bone with a parent in the data hangs under that
    // bone, and one without hangs under the armature itself.
    EXPECT_EQ(bone("arm")->getParent(), bone("body"));
    EXPECT_EQ(bone("arm")->getParentBone(), bone("body"));
    EXPECT_EQ(bone("body")->getParent(), armature);
    EXPECT_EQ(bone("arm")->getArmature(), armature);
    auto* sprite = dynamic_cast<engine::Sprite*>(bone("body")->getDisplayRenderNode());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 4));
    EXPECT_EQ(sprite->getBlendFunc(), engine::BlendFunc::NORMAL);
    auto* glow = dynamic_cast<engine::Sprite*>(bone("arm")->getDisplayRenderNode());
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getBlendFunc(), engine::BlendFunc::ADDITIVE_ONE);
    EXPECT_EQ(bone("free")->getDisplayCount(), 0);
    EXPECT_EQ(armature->getBone("nobody"), nullptr);
}

// The x extent of quad `quad` (4 vertices each, in draw order).
std::pair<float, float> quadXs(const engine::Renderer& renderer, std::size_t quad) {
    // Both bounds start far outside the coordinates used here, so the first vertex replaces them.
    // The renderer must hold at least four vertices for the quad asked for.
    float low = 1e9f, high = -1e9f;
    for (std::size_t i = quad * 4; i < quad * 4 + 4; ++i) {
        low = std::min(low, renderer.vertices()[i].x);
        high = std::max(high, renderer.vertices()[i].x);
    }
    return {low, high};
}

TEST_F(ArmatureAnimationTest, BonePicturesAreDrawnWhereTheAnimationPutsThem) {
    armature->setPosition(100, 200);
    animation->play("walk");
    step(15);
    engine::Renderer renderer;
    renderer.setViewProjection(engine::Mat4::identity());
    scene->visit(renderer);
    // The arm (z -1 under the body) first, then the body, each a 4 x 4 picture on its bone.
    ASSERT_EQ(renderer.vertices().size(), 8u);
    auto arm = quadXs(renderer, 0);
    // The armature is at 100, the body at 30 and the arm at 5, so the arm's picture is centred on
    // 135 and reaches 2 to each side. The arm is turned by 90 degrees here, which leaves the
    // extent of a square unchanged.
    EXPECT_NEAR(arm.first, 133, 1e-2); // body at x 30, arm 5 further along
    EXPECT_NEAR(arm.second, 137, 1e-2);
    auto body = quadXs(renderer, 1);
    EXPECT_NEAR(body.first, 128, 1e-2);
    EXPECT_NEAR(body.second, 132, 1e-2);

    step(5); // the arm hides at frame 20
    // Without clearing, the vertices of the first visit would be counted again. Only the body's
    // four are left once the arm is hidden.
    renderer.clear();
    scene->visit(renderer);
    EXPECT_EQ(renderer.vertices().size(), 4u);
}

TEST_F(ArmatureAnimationTest, PausedTimeDoesNotCount) {
    record();
    animation->play("walk");
    step(10);
    animation->pause();
    step(20);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 10);
    animation->resume();
    armature->pause(); // the node's own pause holds the animation too
    step(20);
    armature->resume();
    step(20);
    // Of the 70 updates, 20 pass under the animation's own pause and 20 under the node's. The
    // other 30 are the length of the walk, so it ends exactly on the last one.
    EXPECT_EQ(events.back(), "70:COMPLETE walk");
}

TEST_F(ArmatureAnimationTest, AnArmatureOffStageHoldsAndGoesOnWhenBack) {
    animation->play("walk");
    step(10);
    // Leaving the scene gives up the parent's reference, so this one keeps the armature alive
    // until it is added again.
    engine::RefPtr<Armature> keep(armature);
    armature->removeFromParentAndCleanup(true);
    step(30);
    // The 30 updates off stage do not count, and the cleanup on removal does not reset the
    // movement: it goes on from frame 10 and is at 15 after five more updates.
    EXPECT_EQ(animation->getCurrentFrameIndex(), 10);
    scene->addChild(armature);
    step(5);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 15);
}

TEST_F(ArmatureAnimationTest, CompletionCanStartTheNextMovement) {
    record();
    // Takes the place of the movement callback set by record(); the frame event callback from
    // there stays in use.
    animation->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& movement) {
            events.push_back(std::to_string(frame) + ":" + movement);
            if (type == MovementEventType::COMPLETE && movement == "walk") {
                // Called from inside the update that ends the walk, number 30. The new movement
                // must not be advanced or announced in that same update, so its first frame and
                // its START belong to 31.
                animation->play("run");
            }
        });
    animation->play("walk");
    step(31);
    EXPECT_EQ(events.back(), "31:run"); // the START of run, one update later
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1);
}

TEST_F(ArmatureAnimationTest, StoppingFromAFrameEventDropsTheRestOfTheUpdate) {
    record();
    animation->setFrameEventCallFunc([this](Bone*, const std::string& name, int, int) {
        events.push_back(name);
        // "begin" is the first event of an update that would also pass "step", "end" and the
        // completion. Stopping here must drop those three, and a stopped movement counts as
        // neither playing nor complete.
        animation->stop();
    });
    animation->setSpeedScale(40); // one update passes the whole movement
    animation->play("walk");
    step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"1:START walk", "begin"}));
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FALSE(animation->isComplete());
}

TEST_F(ArmatureAnimationTest, ARemovedArmatureFinishesItsUpdate) {
    animation->setMovementEventCallFunc(
        [this](Armature* from, MovementEventType type, const std::string&) {
            events.push_back(type == MovementEventType::COMPLETE ? "complete" : "start");
            // This can drop the last reference to the armature in the middle of its own update,
            // which must still deliver the remaining events. On completion it is called a second
            // time, when there is no parent left.
            from->removeFromParent();
        });
    animation->setFrameEventCallFunc(
        [this](Bone*, const std::string& name, int, int) { events.push_back(name); });
    animation->setSpeedScale(40);
    animation->play("walk");
    step(2);
    // The armature may be gone by now, so only the log is looked at.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "begin", "step", "end", "complete"}));
}

TEST_F(ArmatureAnimationTest, AForcedDisplayChangeSticksAnOrdinaryOneLastsToTheNextKeyFrame) {
    Bone* body = bone("body");
    animation->play("swap");
    step(2);
    // An ordinary change, made at frame 2 while the data shows display 0. It holds only until a
    // key frame names a display again.
    body->changeDisplayWithIndex(1, false);
    EXPECT_EQ(body->getDisplayIndex(), 1);
    step(8); // frame 10 = frame 0 of the next round names display 0
    EXPECT_EQ(body->getDisplayIndex(), 0);

    // A forced change takes the choice away from the key frames until the display is changed by
    // another call.
    body->changeDisplayWithIndex(1, true);
    EXPECT_TRUE(body->isDisplayForced());
    step(4);
    EXPECT_EQ(body->getDisplayIndex(), 1);
    body->changeDisplayWithIndex(0, true);
    step(30); // rounds pass, key frames name displays 0 and 1: ignored
    EXPECT_EQ(body->getDisplayIndex(), 0);
    EXPECT_EQ(body->getDisplayRenderNode()->getParent(), body);
}

TEST_F(ArmatureAnimationTest, DisplaysCanBeAddedReplacedAndHidden) {
    Bone* body = bone("body");
    engine::Sprite* extra = engine::Sprite::create("hero/b.png");
    ASSERT_NE(extra, nullptr);
    // The body has displays 0 and 1 from the data, so the appended one gets index 2, not the 7
    // asked for.
    body->addDisplay(extra, 7); // past the end: appended
    ASSERT_EQ(body->getDisplayCount(), 3);
    EXPECT_EQ(body->getDisplay(2), extra);
    body->changeDisplayWithIndex(2, true);
    EXPECT_EQ(extra->getParent(), body);

    engine::Node* other = engine::Node::create();
    // Replacing the display in use also swaps the child node: the old one is detached and the new
    // one takes its place under the bone at once.
    body->addDisplay(other, 2); // replaces the shown one, which stays shown
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), body);

    // With three displays the last index is 2. The bad index is logged and the current choice,
    // though forced earlier, stays as it was.
    body->changeDisplayWithIndex(3, true);
    EXPECT_TRUE(logs.hasLine("Bone body: no display 3 (it has 3)"));
    EXPECT_EQ(body->getDisplayIndex(), 2);
    // A null display is ignored: it neither empties slot 0 nor adds one.
    body->addDisplay(nullptr, 0);
    EXPECT_EQ(body->getDisplayCount(), 3);

    // -1 is a valid choice meaning nothing shown, unlike 3 above. The display is detached from the
    // bone but keeps its slot.
    body->changeDisplayWithIndex(-1, true);
    EXPECT_EQ(body->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(body->getChildrenCount(), 1u); // only the arm bone
}

TEST_F(ArmatureAnimationTest, AnEmptyArmaturePlaysNothing) {
    Armature* empty = Armature::create();
    ASSERT_NE(empty, nullptr);
    scene->addChild(empty);
    EXPECT_EQ(empty->getAnimation()->getMovementCount(), 0);
    // With no movements even index 0 is out of range, so nothing starts and the updates that
    // follow have nothing to advance.
    empty->getAnimation()->playWithIndex(0);
    step(2);
    EXPECT_FALSE(empty->getAnimation()->isPlaying());
    EXPECT_TRUE(empty->getBones().empty());
}

// Items and effects derive from the armature and forward their own update to it.
class Effect : public Armature {
public:
    // Returns null if init() fails, after deleting the half-made object. Otherwise the object is
    // autoreleased, so the caller must add it to a parent or retain it to keep it, and must not
    // delete it.
    static Effect* create() {
        auto* effect = new Effect();
        if (!effect->init()) {
            delete effect;
            return nullptr;
        }
        effect->autorelease();
        return effect;
    }
    using Armature::init;
    // Needs the "hero" description to be loaded already, which the fixture's SetUp does. This
    // override would hide the base's other init overloads, so the using line above keeps them
    // visible.
    bool init() override { return Armature::init("hero"); }
    void update(float dt) override {
        ++updates;
        // The animation is advanced by the base's update, so an override that leaves this call out
        // would freeze it.
        Armature::update(dt);
    }
    int updates = 0;
};

TEST_F(ArmatureAnimationTest, ASubclassForwardingItsUpdateKeepsTheAnimationGoing) {
    Effect* effect = Effect::create();
    ASSERT_NE(effect, nullptr);
    scene->addChild(effect);
    effect->getAnimation()->play("walk");
    step(12);
    EXPECT_EQ(effect->updates, 12);
    // Frame 12 after 12 updates shows that the animation moves once per update, not a second time
    // beside the forwarded call.
    EXPECT_EQ(effect->getAnimation()->getCurrentFrameIndex(), 12);
}

} // namespace
