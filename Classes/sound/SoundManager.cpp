/*
 * Maps each named cue to a sound file and plays it through the engine's AudioEngine. The cue
 * methods hand a fixed path to playMusic or playEffect, and these two look at the matching switch
 * before anything reaches the engine. The switches belong to the instance, so one obtained from
 * create does not follow settings made on the shared one.
 */
#include "sound/SoundManager.h"

#include "audio/AudioEngine.h"

SoundManager* SoundManager::sharedSoundManager() {
    // Never released: cues are played until the process ends.
    static SoundManager* instance = [] {
        // The static initialiser runs once, even with several threads calling, and the pointer is
        // handed out only after init. The reference from `new` is never given up, which keeps the
        // object alive.
        auto* manager = new SoundManager();
        manager->init();
        return manager;
    }();
    return instance;
}

SoundManager* SoundManager::create() {
    // Both switches are already true from the member defaults, so this instance can play without a
    // call to init here.
    return engine::createAutoreleased<SoundManager>();
}

bool SoundManager::init() {
    // Turns both switches back on, so calling init again on a configured instance discards its
    // settings.
    _musicSwitch = true;
    _effectsSwitch = true;
    return true;
}

void SoundManager::playMusic(const char* file) {
    // A request made while the switch is off is dropped, not remembered: turning music on later
    // starts nothing until a bg_ method is called again.
    if (!_musicSwitch) {
        return;
    }
    engine::AudioEngine::playBackgroundMusic(file, true);
}

void SoundManager::playEffect(const char* file) {
    if (!_effectsSwitch) {
        return;
    }
    engine::AudioEngine::playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::stopalleffects() {
    // Order matters when silencing the game: call this before turning the effects switch off,
    // because afterwards it returns without stopping sounds that are still playing.
    if (!_effectsSwitch) {
        return;
    }
    engine::AudioEngine::stopAllEffects();
}

void SoundManager::bg_menustart_play() {
    playMusic("music/bg_menustart.mp3");
}
void SoundManager::bg_battle_play() {
    playMusic("music/bg_battle_play.mp3");
}
void SoundManager::bg_battle_boss_play() {
    playMusic("music/bg_battle_boss_play.mp3");
}

void SoundManager::effect_mission_readygo() {
    playEffect("music/effect_mission_readygo.mp3");
}
// The spelling "complate" is part of the asset path, so changing it here requires renaming the
// sound file too.
void SoundManager::effect_mission_complate() {
    playEffect("music/effect_mission_complate.mp3");
}
void SoundManager::effect_mission_failed() {
    playEffect("music/effect_mission_failed.mp3");
}
void SoundManager::effect_redline() {
    playEffect("music/effect_redline.mp3");
}
void SoundManager::effect_flyaway() {
    playEffect("music/effect_flyaway.mp3");
}
// The file name has a lower-case "w", unlike the method; the difference matters on case-sensitive
// file systems.
void SoundManager::effect_bossWarning() {
    playEffect("music/effect_bosswarning.mp3");
}

// The file names of the two click cues leave out the method's "_play" ending.
void SoundManager::effect_click_play() {
    playEffect("music/effect_click.mp3");
}
void SoundManager::effect_click_empty_play() {
    playEffect("music/effect_click_empty.mp3");
}
void SoundManager::effect_upgrade() {
    playEffect("music/effect_upgrade.mp3");
}
void SoundManager::effect_item_cannot_use() {
    playEffect("music/effect_item_cannot_use.mp3");
}
void SoundManager::effect_transfor() {
    playEffect("music/effect_transfor.mp3");
}
void SoundManager::effect_ui_change() {
    playEffect("music/effect_ui_change.mp3");
}
void SoundManager::effect_duihua_01() {
    playEffect("music/effect_duihua_01.mp3");
}
void SoundManager::effect_duihua_02() {
    playEffect("music/effect_duihua_02.mp3");
}
void SoundManager::effect_duihua_03() {
    playEffect("music/effect_duihua_03.mp3");
}

// The file is not named after the method, unlike the other pick-up cues, so a search for "crystal"
// will not find the asset.
void SoundManager::effect_item_crystal() {
    playEffect("music/effect_shuijing.mp3");
}
void SoundManager::effect_item_baodan() {
    playEffect("music/effect_item_baodan.mp3");
}
void SoundManager::effect_item_chongci() {
    playEffect("music/effect_item_chongci.mp3");
}
void SoundManager::effect_item_cailiao() {
    playEffect("music/effect_item_cailiao.mp3");
}
void SoundManager::effect_item_hudun() {
    playEffect("music/effect_item_hudun.mp3");
}
void SoundManager::effect_item_jihuo() {
    playEffect("music/effect_item_jihuo.mp3");
}
void SoundManager::effect_item_yaoxiang() {
    playEffect("music/effect_item_yaoxiang.mp3");
}

void SoundManager::effect_hero_bullet_01() {
    playEffect("music/effect_hero_bullet_01.mp3");
}
void SoundManager::effect_baozha01() {
    playEffect("music/effect_baozha01.mp3");
}
void SoundManager::effect_baozha02() {
    playEffect("music/effect_baozha02.mp3");
}
void SoundManager::effect_baozha03() {
    playEffect("music/effect_baozha03.mp3");
}
void SoundManager::effect_hero_pengzhuang() {
    playEffect("music/effect_hero_pengzhuang.mp3");
}
void SoundManager::effect_hero_miss() {
    playEffect("music/effect_hero_miss.mp3");
}
void SoundManager::effect_hero_attacked() {
    playEffect("music/effect_hero_attacked.mp3");
}
void SoundManager::effect_bullet_hit() {
    playEffect("music/effect_bullet_hit.mp3");
}
// As with "complate", the spelling "proteced" has to match the sound file.
void SoundManager::effect_bullet_proteced() {
    playEffect("music/effect_bullet_proteced.mp3");
}

void SoundManager::effect_chongci_01() {
    playEffect("music/effect_chongci_01.mp3");
}
void SoundManager::effect_chongci_02() {
    playEffect("music/effect_chongci_02.mp3");
}
void SoundManager::effect_chongci_03() {
    playEffect("music/effect_chongci_03.mp3");
}
void SoundManager::effect_engine_restore() {
    playEffect("music/effect_engine_restore.mp3");
}
void SoundManager::effect_hudun_01() {
    playEffect("music/effect_hudun_01.mp3");
}
void SoundManager::effect_hudun_02() {
    playEffect("music/effect_hudun_02.mp3");
}
void SoundManager::effect_hudun_03() {
    playEffect("music/effect_hudun_03.mp3");
}
void SoundManager::effect_jihuo_01() {
    playEffect("music/effect_jihuo_01.mp3");
}
void SoundManager::effect_jihuo_02() {
    playEffect("music/effect_jihuo_02.mp3");
}
void SoundManager::effect_jihuo_03() {
    playEffect("music/effect_jihuo_03.mp3");
}
// The voice lines go through playEffect, so the effects switch gates them and stopalleffects cuts
// them off.
void SoundManager::voice_liaoji_01() {
    playEffect("music/voice_liaoji_01.mp3");
}
void SoundManager::voice_liaoji_02() {
    playEffect("music/voice_liaoji_02.mp3");
}
void SoundManager::voice_liaoji_03() {
    playEffect("music/voice_liaoji_03.mp3");
}
// ZhanShengLayer plays this as the unfold starts, for the hero and the boss alike.
void SoundManager::effect_robot_01() {
    playEffect("music/effect_robot_01.mp3");
}
// Played by ZhanShengLayer when the fold back begins, not when plane form is reached.
void SoundManager::effect_robot_02() {
    playEffect("music/effect_robot_02.mp3");
}
