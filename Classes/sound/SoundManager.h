#pragma once

#include "base/Ref.h"

/// Every music track and sound cue of the game by name; the one place that knows sound file
/// names. Two switches gate the cues: the music switch the three looping background tracks,
/// the effects switch every short sound. Start-up sets both once from the host's sound
/// setting; a switch is only looked at when a sound starts, so turning it off never stops a
/// track that is already playing.
///
/// Music replaces the current background track and loops for ever. Effects play once at
/// pitch 1, pan 0 and gain 1. The playing itself is the engine's `AudioEngine`; going to the
/// background and back pauses and resumes the track there, not here.
class SoundManager : public engine::Ref {
public:
    /// The shared instance, made on first use and kept for the life of the process.
    static SoundManager* sharedSoundManager();
    /// A separate, auto-released instance (both switches on).
    static SoundManager* create();

    bool init();

    /// Set once at start-up from `PlatformInfo::isMusicEnabled()`.
    void setMusicSwitch(bool on) { _musicSwitch = on; }
    bool getMusicSwitch() const { return _musicSwitch; }
    void setEffectsSwitch(bool on) { _effectsSwitch = on; }
    bool getEffectsSwitch() const { return _effectsSwitch; }

    // Background tracks.
    void bg_menustart_play();
    void bg_battle_play();
    void bg_battle_boss_play();

    // Battle flow.
    void effect_mission_readygo();
    void effect_mission_complate();
    void effect_mission_failed();
    void effect_redline();
    void effect_flyaway();
    void effect_bossWarning();

    // Menus and dialogue.
    void effect_click_play();
    void effect_click_empty_play();
    void effect_upgrade();
    void effect_item_cannot_use();
    void effect_transfor();
    void effect_ui_change();
    void effect_duihua_01();
    void effect_duihua_02();
    void effect_duihua_03();

    // Pick-ups and item use.
    void effect_item_crystal();
    void effect_item_baodan();
    void effect_item_chongci();
    void effect_item_cailiao();
    void effect_item_hudun();
    void effect_item_jihuo();
    void effect_item_yaoxiang();

    // Hits and explosions.
    void effect_hero_bullet_01();
    void effect_baozha01();
    void effect_baozha02();
    void effect_baozha03();
    void effect_hero_pengzhuang();
    void effect_hero_miss();
    void effect_hero_attacked();
    void effect_bullet_hit();
    void effect_bullet_proteced();

    // Skill auras, wingmen and the robot.
    void effect_chongci_01();
    void effect_chongci_02();
    void effect_chongci_03();
    void effect_engine_restore();
    void effect_hudun_01();
    void effect_hudun_02();
    void effect_hudun_03();
    void effect_jihuo_01();
    void effect_jihuo_02();
    void effect_jihuo_03();
    void voice_liaoji_01();
    void voice_liaoji_02();
    void voice_liaoji_03();
    void effect_robot_01();
    void effect_robot_02();

    /// Stops every playing effect, only while the effects switch is on. Called when the title
    /// screen is left and by the hero plane.
    void stopalleffects();

private:
    SoundManager() = default;
    void playMusic(const char* file);
    void playEffect(const char* file);

    bool _musicSwitch = true;
    bool _effectsSwitch = true;

    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
