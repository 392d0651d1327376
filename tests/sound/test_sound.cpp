// Sound cues by name: each plays its own file with the fixed parameters, behind its switch.
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/AutoreleasePool.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Call = engine::RecordingAudioBackend::Call;

// Plays the sound manager's cues into a recording backend and checks the exact calls that arrive,
// so the tests need no audio device. Two tables pair cue methods with the file expected from them;
// tests walk a table, call through the stored function pointer and compare the recording. The
// manager is one shared instance and the audio engine is global, so the fixture installs a fresh
// recorder and turns both switches on before each test. Recorded calls pile up in order, so a test
// that judges one step clears the recording before it.
struct Cue {
    const char* name;
    void (*play)(SoundManager*);
    const char* file;
};

// clang-format off
#define CUE(cue, file) {#cue, [](SoundManager* manager) { manager->cue(); }, file}
// clang-format on
const std::vector<Cue> kMusic = {
    CUE(bg_menustart_play, "music/bg_menustart.mp3"),
    CUE(bg_battle_play, "music/bg_battle_play.mp3"),
    CUE(bg_battle_boss_play, "music/bg_battle_boss_play.mp3"),
};

// File names can't be derived from cue names: effect_click_play plays effect_click.mp3,
// effect_item_crystal plays effect_shuijing.mp3 and effect_bossWarning a lower-case file. No file
// may appear twice, and the table's size is also the number of effects expected when all cues are
// played.
const std::vector<Cue> kEffects = {
    CUE(effect_mission_readygo, "music/effect_mission_readygo.mp3"),
    CUE(effect_mission_complate, "music/effect_mission_complate.mp3"),
    CUE(effect_mission_failed, "music/effect_mission_failed.mp3"),
    CUE(effect_hero_bullet_01, "music/effect_hero_bullet_01.mp3"),
    CUE(effect_click_play, "music/effect_click.mp3"),
    CUE(effect_click_empty_play, "music/effect_click_empty.mp3"),
    CUE(effect_bossWarning, "music/effect_bosswarning.mp3"),
    CUE(effect_upgrade, "music/effect_upgrade.mp3"),
    CUE(effect_flyaway, "music/effect_flyaway.mp3"),
    CUE(effect_item_cannot_use, "music/effect_item_cannot_use.mp3"),
    CUE(effect_item_crystal, "music/effect_shuijing.mp3"),
    CUE(effect_item_baodan, "music/effect_item_baodan.mp3"),
    CUE(effect_item_chongci, "music/effect_item_chongci.mp3"),
    CUE(effect_item_cailiao, "music/effect_item_cailiao.mp3"),
    CUE(effect_item_hudun, "music/effect_item_hudun.mp3"),
    CUE(effect_item_jihuo, "music/effect_item_jihuo.mp3"),
    CUE(effect_item_yaoxiang, "music/effect_item_yaoxiang.mp3"),
    CUE(effect_baozha01, "music/effect_baozha01.mp3"),
    CUE(effect_baozha02, "music/effect_baozha02.mp3"),
    CUE(effect_baozha03, "music/effect_baozha03.mp3"),
    CUE(effect_redline, "music/effect_redline.mp3"),
    CUE(effect_transfor, "music/effect_transfor.mp3"),
    CUE(effect_duihua_01, "music/effect_duihua_01.mp3"),
    CUE(effect_duihua_02, "music/effect_duihua_02.mp3"),
    CUE(effect_duihua_03, "music/effect_duihua_03.mp3"),
    CUE(effect_chongci_01, "music/effect_chongci_01.mp3"),
    CUE(effect_chongci_02, "music/effect_chongci_02.mp3"),
    CUE(effect_chongci_03, "music/effect_chongci_03.mp3"),
    CUE(effect_engine_restore, "music/effect_engine_restore.mp3"),
    CUE(effect_hudun_01, "music/effect_hudun_01.mp3"),
    CUE(effect_hudun_02, "music/effect_hudun_02.mp3"),
    CUE(effect_hudun_03, "music/effect_hudun_03.mp3"),
    CUE(voice_liaoji_01, "music/voice_liaoji_01.mp3"),
    CUE(voice_liaoji_02, "music/voice_liaoji_02.mp3"),
    CUE(voice_liaoji_03, "music/voice_liaoji_03.mp3"),
    CUE(effect_jihuo_01, "music/effect_jihuo_01.mp3"),
    CUE(effect_jihuo_02, "music/effect_jihuo_02.mp3"),
    CUE(effect_jihuo_03, "music/effect_jihuo_03.mp3"),
    CUE(effect_hero_pengzhuang, "music/effect_hero_pengzhuang.mp3"),
    CUE(effect_hero_miss, "music/effect_hero_miss.mp3"),
    CUE(effect_hero_attacked, "music/effect_hero_attacked.mp3"),
    CUE(effect_bullet_hit, "music/effect_bullet_hit.mp3"),
    CUE(effect_bullet_proteced, "music/effect_bullet_proteced.mp3"),
    CUE(effect_robot_01, "music/effect_robot_01.mp3"),
    CUE(effect_robot_02, "music/effect_robot_02.mp3"),
    CUE(effect_ui_change, "music/effect_ui_change.mp3"),
};
#undef CUE

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder must be in place before a cue runs, or its calls would not land in this
        // test's recording.
        engine::AudioEngine::setBackend(audio);
        sound = SoundManager::sharedSoundManager();
        sound->setMusicSwitch(true);
        sound->setEffectsSwitch(true);
    }
    // The shared manager outlives the test, so a switch left off here would silence whoever uses
    // it next.
    void TearDown() override {
        engine::AudioEngine::setBackend(nullptr);
        sound->setMusicSwitch(true);
        sound->setEffectsSwitch(true);
    }

    // The order matters to callers that look at the last recorded call: tracks first, with the
    // boss track as the last of them, then effects, then the stop of all effects.
    void playEveryCue() {
        for (const std::vector<Cue>* table : {&kMusic, &kEffects}) {
            for (const Cue& cue : *table) {
                cue.play(sound);
            }
        }
        sound->stopalleffects();
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // recording. The test keeps its own reference to read the calls made through the engine.
    std::shared_ptr<engine::RecordingAudioBackend> audio =
        std::make_shared<engine::RecordingAudioBackend>();
    // Points to the shared instance, so the fixture doesn't delete it.
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, EachEffectPlaysItsFileOnceAtPitchOnePanZeroGainOneWithoutLoop) {
    std::set<std::string> files;
    for (const Cue& cue : kEffects) {
        SCOPED_TRACE(cue.name);
        // insert() reports false in its second field when the file is already in the set, which
        // catches a row copied without changing its file.
        EXPECT_TRUE(files.insert(cue.file).second) << "two cues share " << cue.file;
        audio->clear();
        cue.play(sound);
        // This has to be an ASSERT, because calls()[0] below needs at least one recorded call.
        ASSERT_EQ(audio->calls().size(), 1u) << ::testing::PrintToString(audio->lines());
        const Call& call = audio->calls()[0];
        EXPECT_EQ(call.kind, Call::Kind::PlayEffect);
        EXPECT_EQ(call.path, cue.file);
        EXPECT_FALSE(call.loop);
        // Exact float comparison works here, as 1 and 0 have exact float forms and are expected to
        // arrive unchanged.
        EXPECT_EQ(call.pitch, 1.0f);
        EXPECT_EQ(call.pan, 0.0f);
        EXPECT_EQ(call.gain, 1.0f);
    }
    // Effects never touch the background track.
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "");
}

TEST_F(SoundManagerTest, EachTrackLoopsAndBecomesTheCurrentOne) {
    for (const Cue& cue : kMusic) {
        SCOPED_TRACE(cue.name);
        // Stopping comes before clearing. A cue started over a playing track records "stopMusic"
        // first, and that line would break the one-line comparison below.
        engine::AudioEngine::stopBackgroundMusic();
        audio->clear();
        cue.play(sound);
        EXPECT_EQ(audio->lines(),
                  std::vector<std::string>{std::string("playMusic ") + cue.file + " loop"});
        EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), cue.file);
        EXPECT_TRUE(engine::AudioEngine::isBackgroundMusicPlaying());
    }
}

TEST_F(SoundManagerTest, BattleMusicReplacesTheMenuTrack) {
    sound->bg_menustart_play();
    // Nothing stops the menu track explicitly; starting the second cue must itself produce the
    // "stopMusic" between the two plays.
    sound->bg_battle_play();
    EXPECT_EQ(audio->lines(),
              (std::vector<std::string>{"playMusic music/bg_menustart.mp3 loop", "stopMusic",
                                        "playMusic music/bg_battle_play.mp3 loop"}));
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "music/bg_battle_play.mp3");
    EXPECT_TRUE(engine::AudioEngine::isBackgroundMusicPlaying());
}

TEST_F(SoundManagerTest, WithTheHostsMusicOffNothingEverPlays) {
    // Start-up copies the host's setting into both switches.
    sound->setMusicSwitch(false);
    sound->setEffectsSwitch(false);
    playEveryCue();
    // With effects off, the stopalleffects() at the end of playEveryCue() must stay silent too, or
    // the recording would not be empty.
    EXPECT_TRUE(audio->calls().empty()) << ::testing::PrintToString(audio->lines());
    EXPECT_FALSE(engine::AudioEngine::isBackgroundMusicPlaying());
}

TEST_F(SoundManagerTest, EachSwitchGatesOnlyItsOwnSounds) {
    sound->setMusicSwitch(false);
    playEveryCue();
    // Each effect cue plays once, so the count equals the table size even though three music cues
    // ran before them.
    EXPECT_EQ(audio->playedEffects().size(), kEffects.size());
    EXPECT_EQ(audio->calls().back().kind, Call::Kind::StopAllEffects);
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "");

    // Without this the effects of the first half would still be in the recording and the empty
    // check below would fail.
    audio->clear();
    sound->setMusicSwitch(true);
    sound->setEffectsSwitch(false);
    playEveryCue();
    EXPECT_TRUE(audio->playedEffects().empty());
    EXPECT_EQ(audio->calls().back().kind, Call::Kind::PlayMusic); // no stopAllEffects
    // All three tracks were started in turn, so the path is that of the last row in kMusic.
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "music/bg_battle_boss_play.mp3");
}

TEST_F(SoundManagerTest, SwitchingMusicOffLeavesThePlayingTrackAlone) {
    sound->bg_menustart_play();
    sound->setMusicSwitch(false);
    // The switch is consulted when a cue starts. This cue is dropped whole: it doesn't even record
    // a "stopMusic" for the menu track.
    sound->bg_battle_play();
    EXPECT_EQ(audio->lines(), std::vector<std::string>{"playMusic music/bg_menustart.mp3 loop"});
    EXPECT_TRUE(engine::AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "music/bg_menustart.mp3");
}

TEST_F(SoundManagerTest, BackgroundPausesTheTrackAndForegroundResumesIt) {
    sound->bg_battle_play();
    // This is the second recorded call, index 1. Its id is read back from the recording for the
    // expected text, so the test doesn't depend on how ids are numbered.
    sound->effect_click_play();
    engine::AudioEngine::pauseBackgroundMusic();
    EXPECT_FALSE(engine::AudioEngine::isBackgroundMusicPlaying());
    // Pausing changes the playing state but keeps the path, which is what lets the same track
    // resume.
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "music/bg_battle_play.mp3");
    engine::AudioEngine::resumeBackgroundMusic();
    EXPECT_TRUE(engine::AudioEngine::isBackgroundMusicPlaying());
    // Effects are not paused with the track.
    EXPECT_EQ(audio->lines(),
              (std::vector<std::string>{"playMusic music/bg_battle_play.mp3 loop",
                                        "playEffect#" + std::to_string(audio->calls()[1].id) +
                                            " music/effect_click.mp3 once pitch=1 pan=0 gain=1",
                                        "pauseMusic", "resumeMusic"}));
}

TEST_F(SoundManagerTest, GoingToTheBackgroundWithMusicOffStartsNothingOnReturn) {
    sound->setMusicSwitch(false);
    sound->bg_menustart_play();
    // With no track started, neither pause nor resume may reach the backend, not even as a
    // "pauseMusic" line.
    engine::AudioEngine::pauseBackgroundMusic();
    engine::AudioEngine::resumeBackgroundMusic();
    EXPECT_TRUE(audio->calls().empty()) << ::testing::PrintToString(audio->lines());
}

TEST_F(SoundManagerTest, CreateGivesAnIndependentInstance) {
    SoundManager* own = SoundManager::create();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, sound);
    // Only the shared instance is muted, so of the two calls below just the one on the new
    // instance is recorded.
    sound->setEffectsSwitch(false);
    own->effect_upgrade();
    sound->effect_upgrade();
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"music/effect_upgrade.mp3"});
    // The end of the frame releases it.
    engine::AutoreleasePool::getInstance().clear();
}

} // namespace
