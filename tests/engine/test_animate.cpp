/*
 * Runs Animate actions on a sprite and checks which picture is up after each game frame of 1/60 s.
 * The fixture cuts 40 frames from one strip, and shown() turns the sprite's current picture back
 * into an index. watch() steps the game and logs the changes as text, which the tests compare with
 * lists worked out from the frame delays. Marks placed after an action in a sequence tell when it
 * ended.
 */
#include "ActionsFixture.h"

#include "actions/Animate.h"
#include "actions/Sequence.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A sprite in the running scene and 40 frames cut from one strip picture, 8 x 8 each.
class AnimateTest : public ActionsFixture {
protected:
    void SetUp() override {
        ActionsFixture::SetUp();
        strip = Texture2D::createWithPixels(8 * 40, 8, std::vector<uint8_t>(8 * 40 * 8 * 4, 255));
        ASSERT_NE(strip, nullptr);
        for (int i = 0; i < 40; ++i) {
            pictures.push_back(SpriteFrame::createWithTexture(strip, Rect(8.0f * i, 0, 8, 8)));
        }
        // Same corner as frame 0 but 4 x 4 instead of 8 x 8, so shown() gives -1 for it and a
        // change from it to frame 0 is noticed.
        original = SpriteFrame::createWithTexture(strip, Rect(0, 0, 4, 4));
        sprite = Sprite::createWithSpriteFrame(original);
        scene->addChild(sprite);
    }
    void TearDown() override {
        // The cache is shared through getInstance(), so it is dropped here to keep one test's
        // animations out of the next.
        AnimationCache::destroyInstance();
        ActionsFixture::TearDown();
    }

    // The count must not pass 40, or the end iterator would run beyond the pictures. The frames
    // themselves are shared, only the pointers are copied.
    std::vector<SpriteFrame*> first(std::size_t count) const {
        return std::vector<SpriteFrame*>(pictures.begin(), pictures.begin() + count);
    }
    // Index of the frame the sprite shows, -1 for a picture not of the strip.
    int shown() const {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (sprite->isFrameDisplayed(pictures[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The game frame (1-based, from the frame after runAction) at which each change of the
    // shown frame happened, as "index@frame".
    std::vector<std::string> watch(int gameFrames) {
        std::vector<std::string> changes;
        // Starts from the picture already up, so only a real change is logged, and at most one per
        // game frame.
        int last = shown();
        for (int i = 0; i < gameFrames; ++i) {
            step(1);
            if (shown() != last) {
                last = shown();
                changes.push_back(std::to_string(last) + "@" + std::to_string(frameNumber));
            }
        }
        return changes;
    }
    void step(int count) { frames(count); }

    Texture2D* strip = nullptr;
    std::vector<SpriteFrame*> pictures;
    SpriteFrame* original = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, FramesChangeOnTheGameFramesTheirDelaysSay) {
    // 0.1 s per frame at 1/60 s: exactly six game frames each.
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(first(4), 0.1f));
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    sprite->runAction(Sequence::create(animate, mark("done"), nullptr));
    // The first entry is on game frame 1, so runAction alone leaves the original picture up. Frame
    // 3 starts at 18 and lasts its own six game frames, hence the mark at 24.
    EXPECT_EQ(watch(30), (std::vector<std::string>{"0@1", "1@6", "2@12", "3@18"}));
    EXPECT_EQ(calls, std::vector<std::string>{"done@24"});
    EXPECT_EQ(shown(), 3) << "ends on the last frame";
}

TEST_F(AnimateTest, FramesShorterThanAGameFrameAreSkipped) {
    // The explosion: 34 frames of 0.01 s, 0.34 s in all, ends on game frame 21.
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(first(34), 0.01f));
    sprite->runAction(Sequence::create(animate, mark("done"), nullptr));
    const std::vector<std::string> changes = watch(25);
    // Game frame n shows index n / 60 / 0.01 rounded down: 20 gives 33.3, so 33. Game frame 21 is
    // at 0.35 s, past the end, with 33 already up, so there is no 21st change.
    ASSERT_EQ(changes.size(), 20u);
    EXPECT_EQ(changes[0], "1@1"); // 1/60 s is past the start of frame 1
    EXPECT_EQ(changes[1], "3@2"); // 2/60 s = 0.0333
    EXPECT_EQ(changes[2], "5@3"); // 3/60 s = 0.05, exactly the start of frame 5
    EXPECT_EQ(changes[19], "33@20");
    EXPECT_EQ(calls, std::vector<std::string>{"done@21"});
}

TEST_F(AnimateTest, DelayUnitsLoopsAndRestore) {
    Animation* animation = Animation::create();
    animation->addSpriteFrame(pictures[0], 1);
    animation->addSpriteFrame(pictures[1], 2);
    animation->setDelayPerUnit(0.05f); // frame 0: 3 game frames, frame 1: 6
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    sprite->runAction(animate);
    // One round is 3 units of 0.05 s, 9 game frames. The second round starts at 9, and at 18 the
    // original comes back, which shown() reports as -1.
    EXPECT_EQ(watch(20), (std::vector<std::string>{"0@1", "1@3", "0@9", "1@12", "-1@18"}));
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
}

TEST_F(AnimateTest, StoppedEarlyKeepsTheFrameUnlessRestoring) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(first(4), 0.1f));
    sprite->runAction(animate);
    // 13 game frames are 0.217 s, inside frame 2, which runs from 0.2 to 0.3 s.
    step(13);
    EXPECT_EQ(shown(), 2);
    sprite->stopAllActions();
    EXPECT_EQ(shown(), 2);
}

TEST_F(AnimateTest, ReverseAndCloneAreIndependent) {
    Animation* animation = Animation::createWithSpriteFrames(first(3), 0.1f);
    Animate* forward = Animate::create(animation);
    Sprite* other = Sprite::createWithSpriteFrame(original);
    scene->addChild(other);
    sprite->runAction(forward->reverse());
    other->runAction(forward->clone());
    step(1);
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(other->isFrameDisplayed(pictures[0]));
    // 19 game frames in all, one more than the 18 the three frames last, so both copies have
    // ended, each on its own last frame.
    step(18);
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(other->isFrameDisplayed(pictures[2]));
}

TEST_F(AnimateTest, NothingToPlayIsRefused) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
    EXPECT_EQ(Animate::create(Animation::createWithSpriteFrames({nullptr, nullptr}, 0.1f)),
              nullptr);
    EXPECT_TRUE(logs.contains("Animate"));
}

TEST_F(AnimateTest, OnAPlainNodeItOnlyWaits) {
    node->runAction(Sequence::create(
        Animate::create(Animation::createWithSpriteFrames(first(2), 0.1f)), mark("done"), nullptr));
    // Two frames of 0.1 s take 12 game frames even though a plain node has no picture to change.
    step(12);
    EXPECT_EQ(calls, std::vector<std::string>{"done@12"});
}

TEST_F(AnimateTest, CacheKeepsAnimationsByName) {
    testsupport::LogCapture logs;
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* explosion = Animation::createWithSpriteFrames(first(34), 0.01f);
    cache->addAnimation(explosion, "Explosion");
    EXPECT_EQ(cache->getAnimation("Explosion"), explosion);
    // Names are case sensitive, and a miss is logged with the name in quotes.
    EXPECT_EQ(cache->getAnimation("explosion"), nullptr);
    EXPECT_TRUE(logs.contains("\"explosion\""));

    // The cache keeps it alive past the frame it was made in.
    step(2);
    sprite->runAction(Animate::create(cache->getAnimation("Explosion")));
    step(21);
    EXPECT_EQ(shown(), 33);

    Animation* replacement = Animation::createWithSpriteFrames(first(2), 0.5f);
    cache->addAnimation(replacement, "Explosion");
    EXPECT_EQ(cache->getAnimation("Explosion"), replacement);
    cache->removeAnimation("Explosion");
    // Zero after a single removal shows that the second add replaced the entry instead of adding
    // another.
    EXPECT_EQ(cache->getAnimationCount(), 0u);
}

} // namespace
