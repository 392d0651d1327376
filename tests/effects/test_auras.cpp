// The hero's timed auras (dash, fire power, shield) and the engine trail, on a small world
// with a real hero: when their cues play, how long they last, what a reset and a remove do,
// and which flags they hold.
#include "effects/Effect_ChongCi.h"
#include "effects/Effect_JiHuo.h"
#include "effects/Effect_Protect.h"
#include "effects/Effect_YingQing.h"

#include "battle/GameLayer.h"
#include "battle/Player.h"
#include "storage/LevelManager.h"
#include "support/game/BattleWorld.h"
#include "support/game/EntitiesWorld.h"
#include "vocabulary/Notifications.h"

#include "support/LogCapture.h"

#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/RefPtr.h"
#include "core/NotificationCenter.h"
#include "render/RenderTypes.h"
#include "scene/Layer.h"
#include "scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Vec2;

// Three movements at 60 frames per second: appear, loop (for ever), end.
std::string auraSkeleton(const std::string& name) {
    // At 60 frames per second, 30, 60 and 30 frames are 0.5 s, 1 s and 0.5 s at normal speed. The
    // name passed in becomes the armature name, and SetUp uses the same word for the folder and
    // the file.
    return R"({"frameRate": 60, "armatures": [{"name": ")" + name + R"(",
        "bones": [{"name": "glow", "displays": [{"picture": "glow.png"}]}],
        "movements": [
            {"name": "appear", "duration": 30, "loop": false, "bones": []},
            {"name": "loop", "duration": 60, "loop": true, "bones": []},
            {"name": "end", "duration": 30, "loop": false, "bones": []}]}]})";
}

// The angle variance of 5 is a marker: the particle test expects 5 where an aura keeps the file's
// value and 30 for the fire power, which therefore has to set its own. The duration of -1 makes
// the emitter run without end, so it does not finish by itself during a test.
const char* kJet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
    <key>maxParticles</key><integer>8</integer>
    <key>duration</key><real>-1</real>
    <key>life</key><real>0.2</real>
    <key>angleVariance</key><real>5</real>
</dict></plist>)";

// A frame-by-frame record of the cues played: (frame, file); frame 0 is the call that starts
// the aura.
using CueLog = std::vector<std::pair<int, std::string>>;

// Runs auras on a real hero and keeps a log of their cues by frame. ride() puts an aura on the
// stage, run() steps the world, and both end in recordFrame(), which moves newly played files from
// the backend into `cues`. The expected logs hold only if time passes through run(), because a
// bare stepFrames() would not advance `frame`.
class Auras : public EntitiesWorld {
protected:
    void SetUp() override {
        // The base goes first: the directory, the profile and the layer used below come from it,
        // and miss.png has to be there to be copied.
        EntitiesWorld::SetUp();
        // The recording backend replaces real sound, so each test can read back which files were
        // played and in which order.
        engine::AudioEngine::setBackend(audio);
        for (const char* folder : {"effect_chongci", "effect_jihuo", "Effect_Protect"}) {
            std::string base = std::string("effect/") + folder + "/";
            write(base + folder + ".ExportJson", auraSkeleton(folder));
            // The content of the picture does not matter here, so the bytes of a picture already
            // in the directory serve as the glow.
            write(base + "glow.png", testsupport::readFile(dir.file("miss.png")));
        }
        for (const char* jet :
             {"effect/effect_engine_lizi_chongci.plist", "effect/effect_engine_lizi_jihuo.plist",
              "effect/effect_hudun_lizi.plist"}) {
            write(jet, kJet);
        }
        // The profile is shared state that the dash changes. These values are the baseline of the
        // checks: a scroll step of 5 becomes 15 with one dash and has to be 5 again afterwards.
        profile->isPaused = false;
        profile->dashActive = false;
        profile->scrollStep = 5;
        hero = Player::create(1, 1);
        ASSERT_NE(hero, nullptr);
        hero->setPosition(Vec2(0, -100));
        layer->addChild(hero, 11);
    }

    void TearDown() override {
        // The held auras are let go first, while the armature data, the world and the audio
        // backend they were used with still exist.
        held.clear();
        engine::ArmatureDataManager::destroyInstance();
        EntitiesWorld::TearDown();
        engine::AudioEngine::setBackend(nullptr);
    }

    /// Puts `aura` on the hero as the battle does and records the cues of its first call. The
    /// aura is held until the end of the test, so it can be looked at after it went.
    template <class T> T* ride(T* aura, int z = 9) {
        // The reference is taken before the aura reaches the layer. An aura leaves its parent at
        // its end, and without this reference the pointer returned here would dangle in the checks
        // that follow.
        held.emplace_back(aura);
        aura->target = hero;
        aura->showPosition(hero->getPosition());
        layer->addChild(aura, z);
        // Cues played by the starting call belong to the current frame. Left to run(), they would
        // be logged one frame late.
        recordFrame();
        return aura;
    }

    /// Steps `frames` frames, recording the cues of each.
    void run(int frames) {
        // Frames are stepped one at a time so that each cue gets its exact frame. The counter goes
        // up before the recording, so a cue played in the first step after the start is logged as
        // frame 1.
        for (int i = 0; i < frames; ++i) {
            stepFrames(1);
            ++frame;
            recordFrame();
        }
    }

    void recordFrame() {
        // The backend lists everything played since the start of the test, and `seen` marks how
        // much of it is already logged. With `seen` at 2 and three files played, just the third is
        // added.
        std::vector<std::string> played = audio->playedEffects();
        for (std::size_t i = seen; i < played.size(); ++i) {
            cues.emplace_back(frame, played[i]);
        }
        // The mark stays when a test clears `cues`, so the cues of an earlier case do not come
        // back in the next one.
        seen = played.size();
    }

    /// Frames of a time in seconds, at 60 frames a second.
    static int frames(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

    // An aura that has ended has no parent. Asking it is possible because `held` keeps it alive.
    bool onStage(engine::Node* aura) const { return aura->getParent() == layer; }

    std::shared_ptr<engine::RecordingAudioBackend> audio =
        std::make_shared<engine::RecordingAudioBackend>();
    // A plain pointer: the layer owns the hero, so it is valid as long as the hero stays on the
    // layer.
    Player* hero = nullptr;
    // Owns a reference to each aura given to ride(), whether it is still on the stage or not.
    std::vector<engine::RefPtr<TimedAura>> held;
    CueLog cues;
    std::size_t seen = 0;
    // Frames stepped by run() since the test or the current case began; tests set it back to 0
    // together with clearing `cues`.
    int frame = 0;
};

// --- The life cycle --------------------------------------------------------------------------

struct LifeCase {
    const char* name;
    // Takes the duration, so that the aura and the expected frames are both derived from the
    // `duration` field.
    std::function<TimedAura*(float)> make;
    float duration;
    CueLog cues; // expected, frames counted at 60 a second
    float scale;
    float speed;
    bool protects;
    bool dashes;
};

// Each aura spends its first half second on "appear" and its last on "end", with the loop between.
// For the shield of 10 s that gives cues at frames 0, 30 and 570 and the removal at 600; for the
// fire power of 5 s the end cue comes at 270, and for the dash of 8 s at 450.
TEST_F(Auras, EachAuraPlaysItsCuesOnTimeHoldsItsFlagsAndIsGoneAtItsEnd) {
    const std::vector<LifeCase> cases = {
        {"shield",
         [](float d) { return Effect_Protect::create(d); },
         10,
         {{0, "music/effect_hudun_01.mp3"},
          {30, "music/effect_hudun_02.mp3"},
          {570, "music/effect_hudun_03.mp3"}},
         1.5f,
         2.0f,
         true,
         false},
        {"fire power",
         [](float d) { return Effect_JiHuo::create(d); },
         5,
         {{0, "music/effect_engine_restore.mp3"},
          {0, "music/effect_jihuo_01.mp3"},
          {30, "music/effect_jihuo_02.mp3"},
          {270, "music/effect_jihuo_03.mp3"}},
         0.5f,
         1.0f,
         false,
         false},
        {"dash",
         [](float d) { return Effect_ChongCi::create(d); },
         8,
         {{0, "music/effect_chongci_01.mp3"},
          {30, "music/effect_chongci_02.mp3"},
          {450, "music/effect_chongci_03.mp3"}},
         0.5f,
         1.0f,
         false,
         true},
    };
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.name);
        cues.clear();
        frame = 0;
        TimedAura* aura = ride(c.make(c.duration));
        EXPECT_TRUE(aura->hasSkeleton());
        EXPECT_FLOAT_EQ(aura->getScale(), c.scale);
        // The shield plays at double speed, so its 30 frames of "appear" are through after 15, yet
        // its loop cue is expected at frame 30 like the others. The steps follow the clock, not
        // the end of a movement.
        EXPECT_FLOAT_EQ(aura->getAnimation()->getSpeedScale(), c.speed);
        EXPECT_EQ(aura->getAnimation()->getCurrentMovementID(), "appear");
        EXPECT_EQ(hero->isProtected(), c.protects);
        EXPECT_EQ(hero->isDashing(), c.dashes);
        EXPECT_EQ(profile->dashActive, c.dashes);
        // A dash adds 10 to the scroll step of 5.
        EXPECT_EQ(profile->scrollStep, c.dashes ? 15 : 5);

        run(frames(0.5f));
        EXPECT_EQ(aura->getAnimation()->getCurrentMovementID(), "loop");
        // Goes on from frame 30 to the start of the end step: for the shield 570 - 30 = 540 more
        // frames.
        run(frames(c.duration - 0.5f) - frames(0.5f));
        EXPECT_EQ(aura->getAnimation()->getCurrentMovementID(), "end");
        // Stops one frame short of the end, for the shield at frame 599, to show that the aura and
        // its flags last the full time.
        run(frames(0.5f) - 1);
        EXPECT_TRUE(onStage(aura)) << "still there one frame before its end";
        EXPECT_EQ(hero->isProtected(), c.protects);
        EXPECT_EQ(profile->dashActive, c.dashes);
        run(1);
        EXPECT_FALSE(onStage(aura));
        EXPECT_FALSE(aura->getAnimation()->isPlaying());
        // Compares the whole log, so a missing, extra, late or repeated cue fails as well as a
        // wrong file.
        EXPECT_EQ(cues, c.cues);
        EXPECT_FALSE(hero->isProtected());
        EXPECT_FALSE(hero->isDashing());
        EXPECT_FALSE(profile->dashActive);
        EXPECT_EQ(profile->scrollStep, 5);

        // Gone for good: nothing more plays, nothing follows.
        hero->setPosition(aura->getPosition() + Vec2(200, 50));
        // The hero now stands 200 to the right and 50 above the aura's last place. An aura that
        // still followed would be on him after the next frame and fail the position check.
        run(frames(1));
        EXPECT_EQ(cues, c.cues);
        EXPECT_NE(aura->getPosition(), hero->getPosition());
    }
}

// With a duration of 2 s the end step starts at 1.5 s, which is frame 90. At frame 89 all three
// auras have both children; at frame 90 the shield drops its particles and keeps its bone, while
// the dash and the fire power keep both until they go.
TEST_F(Auras, ParticleChildrenAddUpFollowTheEmitterAndTheShieldRingGoesAtTheEndStep) {
    struct ParticleCase {
        const char* name;
        std::function<TimedAura*()> make;
        float scale;
        int z;
        float angleVariance;
        bool goesAtEnd;
    };
    const std::vector<ParticleCase> cases = {
        {"dash", [] { return Effect_ChongCi::create(2); }, 25, 2, 5, false},
        {"fire power", [] { return Effect_JiHuo::create(2); }, 25, 2, 30, false},
        {"shield", [] { return Effect_Protect::create(2); }, 1, -1, 5, true},
    };
    for (const ParticleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimedAura* aura = ride(c.make());
        ASSERT_EQ(aura->getChildrenCount(), 2u); // the bone and the particles
        engine::ParticleSystem* particles = nullptr;
        for (engine::Node* child : aura->getChildren()) {
            // The bone is a child as well, so the particles are picked by type instead of relying
            // on the order of the children.
            if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) {
                particles = system;
            }
        }
        ASSERT_NE(particles, nullptr);
        EXPECT_FLOAT_EQ(particles->getScale(), c.scale);
        EXPECT_EQ(particles->getLocalZOrder(), c.z);
        EXPECT_EQ(particles->getBlendFunc(), engine::BlendFunc::ADDITIVE_ONE);
        EXPECT_EQ(particles->getPositionType(), engine::ParticlePositionType::RELATIVE);
        EXPECT_TRUE(particles->isAutoRemoveOnFinish());
        EXPECT_FLOAT_EQ(particles->getAngleVar(), c.angleVariance);
        run(frames(1.5f) - 1);
        EXPECT_EQ(aura->getChildrenCount(), 2u);
        run(1);
        EXPECT_EQ(aura->getChildrenCount(), c.goesAtEnd ? 1u : 2u);
        // Lets the aura run out at frame 120, so the next case starts without it on the layer.
        run(frames(0.5f));
    }
}

// Below 1 s there is no room for the loop: appear and end take half each, the loop step is
// left out; zero or less ends on the first frame. Every one of them gives its flags back.
TEST_F(Auras, ShortAurasEndOnTimeWithoutALoopAndGiveTheirFlagsBack) {
    struct ShortCase {
        float duration;
        int endFrame;  // frame of the end cue
        int goneFrame; // first frame without the aura
    };
    // A step falls on the first frame at or past its time. For 0.98 s, half is 29.4 frames, so the
    // end cue comes at 30, and the full 58.8 frames give 59. For 0.4 s the same sum gives 12 and
    // 24. NaN is expected to behave like zero or less. At exactly 1 s the loop step is back, on
    // the same frame as the end step.
    const std::vector<ShortCase> cases = {{0, 1, 1},      {-3, 1, 1},      {NAN, 1, 1},
                                          {0.4f, 12, 24}, {0.98f, 30, 59}, {1, 30, 60}};
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.duration);
        cues.clear();
        frame = 0;
        Effect_ChongCi* dash = ride(Effect_ChongCi::create(c.duration));
        // Both auras ride at the same time, so the case also shows that each gives back its own
        // flag.
        Effect_Protect* shield = ride(Effect_Protect::create(c.duration));
        EXPECT_TRUE(hero->isProtected());
        EXPECT_TRUE(hero->isDashing());
        // Steps nothing when the aura goes on frame 1, and the checks for a living aura are
        // skipped then.
        run(c.goneFrame - 1);
        if (c.goneFrame > 1) {
            EXPECT_TRUE(onStage(dash));
            EXPECT_TRUE(onStage(shield));
            EXPECT_TRUE(hero->isProtected());
        }
        run(1);
        EXPECT_FALSE(onStage(dash));
        EXPECT_FALSE(onStage(shield));
        EXPECT_FALSE(hero->isProtected());
        EXPECT_FALSE(hero->isDashing());
        EXPECT_FALSE(profile->dashActive);
        EXPECT_EQ(profile->scrollStep, 5);

        CueLog expected = {{0, "music/effect_chongci_01.mp3"}, {0, "music/effect_hudun_01.mp3"}};
        for (const char* aura : {"chongci", "hudun"}) {
            if (c.duration >= 1) {
                expected.emplace_back(30, std::string("music/effect_") + aura + "_02.mp3");
            }
            expected.emplace_back(c.endFrame, std::string("music/effect_") + aura + "_03.mp3");
        }
        // The order compares frames alone, and the stable sort keeps entries of one frame as they
        // were added. For 1 s, frame 30 then reads dash loop, dash end, shield loop, shield end:
        // one aura plays both its cues before the other has its turn.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        EXPECT_EQ(cues, expected);
    }
}

// --- Reset and remove -------------------------------------------------------------------------

TEST_F(Auras, FirePowerResetFourSecondsInStartsAFullAuraAgain) {
    Effect_JiHuo* aura = ride(Effect_JiHuo::create(5));
    run(frames(4));
    // Drops the cues of the first four seconds. The frame count goes on, so the expected log
    // starts at 240.
    cues.clear();
    engine::NotificationCenter::getInstance()->postNotification(kEffectJiHuoResetEffect);
    // The notification is handled inside the post call, outside run(). Without recording here, the
    // two restart cues would be logged under frame 241.
    recordFrame();
    EXPECT_EQ(aura->getAnimation()->getCurrentMovementID(), "appear");

    // The new aura runs from frame 240 to 540. This stops at 539, well past frame 300, where the
    // first run would have ended.
    run(frames(5) - 1);
    EXPECT_TRUE(onStage(aura)) << "the old end at 5 s no longer counts";
    run(1);
    EXPECT_FALSE(onStage(aura));
    const CueLog expected = {{240, "music/effect_engine_restore.mp3"},
                             {240, "music/effect_jihuo_01.mp3"},
                             {270, "music/effect_jihuo_02.mp3"},
                             {510, "music/effect_jihuo_03.mp3"}};
    EXPECT_EQ(cues, expected);
}

TEST_F(Auras, RemoveNotificationsEndTheirAuraAtOnceAndGiveItsFlagsBack) {
    const std::vector<std::string> cases = {kEffectProtectRemoveEffect, kEffectChongCiRemoveEffect,
                                            kEffectJiHuoRemoveEffect};
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        // All three auras are up in each round, so a notification that also hit one of the others
        // would show. A braced list is evaluated from left to right, which fixes the indexes 0 to
        // 2 used below.
        std::vector<TimedAura*> auras = {ride(Effect_Protect::create(10)),
                                         ride(Effect_ChongCi::create(8)),
                                         ride(Effect_JiHuo::create(5))};
        run(frames(2));
        ASSERT_TRUE(hero->isProtected());
        ASSERT_TRUE(hero->isDashing());
        // Counted on the backend itself, since a cue played during the post would not be in `cues`
        // before the next recorded frame.
        std::size_t before = audio->playedEffects().size();

        engine::NotificationCenter::getInstance()->postNotification(name);

        bool shieldGone = name == kEffectProtectRemoveEffect;
        bool dashGone = name == kEffectChongCiRemoveEffect;
        bool fireGone = name == kEffectJiHuoRemoveEffect;
        EXPECT_EQ(onStage(auras[0]), !shieldGone);
        EXPECT_EQ(onStage(auras[1]), !dashGone);
        EXPECT_EQ(onStage(auras[2]), !fireGone);
        EXPECT_EQ(hero->isProtected(), !shieldGone);
        EXPECT_EQ(hero->isDashing(), !dashGone);
        // The dash state goes with a removed dash too, or the battle would scroll fast for ever.
        EXPECT_EQ(profile->dashActive, !dashGone);
        EXPECT_EQ(profile->scrollStep, dashGone ? 5 : 15);
        EXPECT_EQ(audio->playedEffects().size(), before) << "a removal plays no end cue";

        // A removal is final: its time runs out later without a second give-back.
        engine::NotificationCenter::getInstance()->postNotification(name);
        // Another 600 frames take the round to 720, past the ends of the shield at 600, the dash
        // at 480 and the fire power at 300. A dash that gave its speed back twice would leave the
        // scroll step at -5 instead of 5.
        run(frames(10));
        EXPECT_FALSE(hero->isProtected());
        EXPECT_FALSE(hero->isDashing());
        EXPECT_FALSE(profile->dashActive);
        EXPECT_EQ(profile->scrollStep, 5);
        for (TimedAura* aura : auras) {
            EXPECT_FALSE(onStage(aura));
        }
    }
}

// Two dashes overlapping (the button again as one ends) add their speed and each takes back
// its own.
TEST_F(Auras, OverlappingDashesEachTakeBackTheirOwnSpeed) {
    ride(Effect_ChongCi::create(2));
    run(frames(1));
    // The second dash starts at frame 60 and so lasts until 180, while the first ends at 120. The
    // step goes 5, 15, 25, then back to 15 and to 5.
    ride(Effect_ChongCi::create(2));
    EXPECT_EQ(profile->scrollStep, 25);
    run(frames(1));
    EXPECT_EQ(profile->scrollStep, 15);
    run(frames(1));
    EXPECT_EQ(profile->scrollStep, 5);
    EXPECT_FALSE(profile->dashActive);
}

// What storage calls, on a node that can die while an aura still remembers it.
class StandInBattle : public engine::Node, public BattleLink {
public:
    static StandInBattle* create() { return engine::createAutoreleased<StandInBattle>(); }
    // The bodies are empty because the test needs no more of a battle than its identity and its
    // lifetime.
    void pauseLiveObjects(bool) override {}
    void shiftBackStrips(float) override {}
    void announcePause(bool) override {}
};

// A dash raised in one battle and ending after that battle has gone leaves the speed alone,
// whether no battle or a new one is registered by then (even one made at the same address).
TEST_F(Auras, ADashOutlivingItsBattleLeavesTheSpeedToTheNextOne) {
    for (bool nextBattle : {false, true}) {
        SCOPED_TRACE(nextBattle ? "a new battle" : "no battle");
        // The round before leaves the step at 15 and the dash flag set, so both are put back here.
        profile->scrollStep = 5;
        profile->dashActive = false;
        engine::RefPtr<StandInBattle> first(StandInBattle::create());
        // Registered before the dash is raised, so that the dash belongs to this battle.
        profile->setGamelayer(first.get());
        ride(Effect_ChongCi::create(2));
        ASSERT_EQ(profile->scrollStep, 15);
        // Gives up the test's own reference; the one held by the autorelease pool goes during the
        // next frame.
        first.reset();
        run(1); // the pool lets it go: the level manager reads null now
        EXPECT_EQ(profile->getGamelayer(), nullptr);
        engine::RefPtr<StandInBattle> next;
        if (nextBattle) {
            next = StandInBattle::create();
            profile->setGamelayer(next.get());
        }
        // Three seconds are more than the dash of 2 s needs, so it has ended by itself when the
        // checks come.
        run(frames(3));
        EXPECT_TRUE(held.back()->getParent() == nullptr) << "the dash has ended";
        // The dash did not take its 10 back: the step is still 15 and the flag still set, as they
        // were when its battle went.
        EXPECT_EQ(profile->scrollStep, 15);
        EXPECT_TRUE(profile->dashActive);
        // `next` is released at the end of this round, so it is taken out of the level manager
        // first.
        profile->setGamelayer(nullptr);
    }
}

// An aura whose hero is freed stays where the hero was last seen.
TEST_F(Auras, AnAuraWhoseHeroIsFreedStaysWhereItWas) {
    Effect_Protect* shield = ride(Effect_Protect::create(10));
    run(frames(1));
    ASSERT_EQ(shield->getPosition(), hero->getPosition());
    // Copied now, since the hero cannot be asked once he is freed.
    const Vec2 last = hero->getPosition();
    hero->removeFromParent();
    run(1);
    // The aura's target does not keep the hero alive; it reads null once he is gone, and the aura
    // can tell from that to stay.
    ASSERT_EQ(shield->target.get(), nullptr) << "the hero is gone";
    run(frames(1));
    EXPECT_EQ(shield->getPosition(), last);
    // The fixture's pointer would otherwise still name the freed hero.
    hero = nullptr;
}

// --- Following, pause and missing files ----------------------------------------------------

TEST_F(Auras, AurasAndTheTrailFollowTheHeroEveryFrame) {
    Effect_Protect* shield = ride(Effect_Protect::create(10));
    auto* trail = Effect_YingQing::create(0);
    // Set up by hand in the same order as ride(): target, position, then the layer. It is not put
    // in `held`, as it stays on the layer to the end of the test.
    trail->target = hero;
    trail->showPosition(hero->getPosition());
    layer->addChild(trail, 10);
    EXPECT_EQ(trail->getPosition(), Vec2(0, -100));

    const std::vector<Vec2> path = {Vec2(30, -90), Vec2(-200, 400), Vec2(540, -1100)};
    for (const Vec2& at : path) {
        hero->setPosition(at);
        // One frame has to be enough to catch up, however far the hero jumped.
        run(1);
        EXPECT_EQ(shield->getPosition(), at);
        EXPECT_EQ(trail->getPosition(), at);
    }
    ASSERT_EQ(trail->getChildrenCount(), 1u);
    auto* jet = dynamic_cast<engine::ParticleSystem*>(trail->getChildren().at(0));
    ASSERT_NE(jet, nullptr);
    EXPECT_FLOAT_EQ(jet->getScale(), 2.0f);
    EXPECT_EQ(jet->getBlendFunc(), engine::BlendFunc::ADDITIVE_ONE);
    EXPECT_EQ(jet->getPositionType(), engine::ParticlePositionType::RELATIVE);
    EXPECT_TRUE(jet->isAutoRemoveOnFinish());

    // Without a target the trail stays where it was.
    trail->target = nullptr;
    // A trail that still followed would be at the origin after the next frame; the check expects
    // the last point of the path.
    hero->setPosition(Vec2(0, 0));
    run(1);
    EXPECT_EQ(trail->getPosition(), Vec2(540, -1100));
}

TEST_F(Auras, PausedTimeDoesNotCount) {
    Effect_Protect* shield = ride(Effect_Protect::create(2));
    run(frames(1));
    profile->isPaused = true;
    // 300 paused frames are far more than the 60 that are left. Had they counted, the shield would
    // be gone.
    run(frames(5));
    EXPECT_TRUE(onStage(shield));
    EXPECT_TRUE(hero->isProtected());
    hero->setPosition(Vec2(10, 20));
    run(1);
    EXPECT_EQ(shield->getPosition(), Vec2(10, 20)) << "it still rides on the hero";
    profile->isPaused = false;
    // 60 frames counted before the pause and 58 now make 118 of 120, so the shield is still there,
    // and two more end it.
    run(frames(1) - 2);
    EXPECT_TRUE(onStage(shield));
    run(2);
    EXPECT_FALSE(onStage(shield));
    EXPECT_FALSE(hero->isProtected());
}

TEST_F(Auras, MissingFilesAreLoggedAndTheAuraStillKeepsItsTimeAndFlags) {
    // The files are removed after SetUp wrote them and before the aura is created, which is when
    // it looks for them.
    std::filesystem::remove(dir.file("effect/Effect_Protect/Effect_Protect.ExportJson"));
    std::filesystem::remove(dir.file("effect/effect_hudun_lizi.plist"));
    // Has to exist before the aura is created, because the messages are logged during that call.
    testsupport::LogCapture logs;
    Effect_Protect* shield = ride(Effect_Protect::create(1));
    EXPECT_FALSE(shield->hasSkeleton());
    // Neither a bone nor particles; with its files the shield has two children.
    EXPECT_EQ(shield->getChildrenCount(), 0u);
    EXPECT_TRUE(logs.contains("effect/Effect_Protect/Effect_Protect.ExportJson"));
    EXPECT_TRUE(logs.contains("effect/effect_hudun_lizi.plist"));
    EXPECT_TRUE(hero->isProtected());
    run(frames(1));
    EXPECT_FALSE(onStage(shield));
    EXPECT_FALSE(hero->isProtected());
    // With a duration of 1 s the loop step and the end step share frame 30, in that order, and the
    // missing skeleton changes nothing about it.
    const CueLog expected = {{0, "music/effect_hudun_01.mp3"},
                             {30, "music/effect_hudun_02.mp3"},
                             {30, "music/effect_hudun_03.mp3"}};
    EXPECT_EQ(cues, expected);
}

// --- In a battle -------------------------------------------------------------------------------

class AurasInBattle : public battleworld::BattleLayer {
protected:
    // Finds the layer's children of a type, in the order of the child list. The pointers are not
    // held, so they are good until the layer lets the child go.
    template <class T> std::vector<T*> onLayer() const {
        std::vector<T*> found;
        for (engine::Node* child : layer->getChildren()) {
            if (T* typed = dynamic_cast<T*>(child)) {
                found.push_back(typed);
            }
        }
        return found;
    }
};

TEST_F(AurasInBattle, TheEngineTrailRidesOnTheHeroFromTheStart) {
    startLevel({{"1", {battleworld::Placement{"1", "100000"}}}});
    std::vector<Effect_YingQing*> trails = onLayer<Effect_YingQing>();
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(trails[0]->getLocalZOrder(), 10);
    EXPECT_EQ(trails[0]->getPosition(), Vec2(0, -1300));
    Player* hero = layer->getPlayer();
    ASSERT_NE(hero, nullptr);
    // Through the fly-in: the trail is where the hero is after every frame.
    for (int i = 0; i < 3 * battleworld::kFramesPerSecond; ++i) {
        step();
        ASSERT_EQ(trails[0]->getPosition(), hero->getPosition()) << "frame " << i;
    }
    // Shows that the loop above compared a moving hero: he came from -1300 up to -100.
    EXPECT_EQ(hero->getPosition(), Vec2(0, -100));
}

TEST_F(AurasInBattle, TheVictoryFlightDashesAndTheReviveShieldsTheHero) {
    startLevel({{"1", {battleworld::Placement{"1", "0"}}}});
    // The dash is raised along with the fly-away cue, so the test steps until that cue was played,
    // for at most 20 seconds.
    ASSERT_TRUE(stepUntil(20 * battleworld::kFramesPerSecond,
                          [&] { return played("music/effect_flyaway.mp3"); }));
    std::vector<Effect_ChongCi*> dashes = onLayer<Effect_ChongCi>();
    ASSERT_EQ(dashes.size(), 1u);
    EXPECT_EQ(dashes[0]->getLocalZOrder(), 8);
    EXPECT_FLOAT_EQ(dashes[0]->getDuration(), 8);
    EXPECT_TRUE(lm()->dashActive);
    EXPECT_EQ(lm()->scrollStep, 15);
    EXPECT_TRUE(layer->getPlayer()->isDashing());

    // The revive is handled inside the post call, so the dash has to be gone and the shield up
    // without another frame.
    engine::NotificationCenter::getInstance()->postNotification(kGameLayerResetAgain);
    EXPECT_TRUE(onLayer<Effect_ChongCi>().empty()) << "a revive ends the dash";
    EXPECT_FALSE(lm()->dashActive);
    EXPECT_EQ(lm()->scrollStep, 5);
    std::vector<Effect_Protect*> shields = onLayer<Effect_Protect>();
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(shields[0]->getLocalZOrder(), 12);
    EXPECT_FLOAT_EQ(shields[0]->getDuration(), 10);
    EXPECT_EQ(shields[0]->target, layer->getPlayer());
}

} // namespace
