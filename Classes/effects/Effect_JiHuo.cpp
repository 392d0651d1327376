/*
 * Describes the fire-power aura as a shared style and leaves its running to TimedAura; only the
 * duration differs from one aura to the next.
 */
#include "effects/Effect_JiHuo.h"

#include "sound/SoundManager.h"
#include "vocabulary/Notifications.h"

namespace {
const TimedAura::Style& style() {
    static const TimedAura::Style kStyle = [] {
        TimedAura::Style style;
        style.file = "effect/effect_jihuo/effect_jihuo.ExportJson";
        style.armature = "effect_jihuo";
        style.scale = 0.5f;
        style.particle = "effect/effect_engine_lizi_jihuo.plist";
        style.particleScale = 25;
        style.particleZ = 2;
        style.particleAngleVariance = 30;
        // This aura has two appear cues, so the field takes a list, unlike the single loop and end
        // cues. No appear or gone notification is set, in keeping with an aura that only shows.
        style.appearCues = {&SoundManager::effect_engine_restore, &SoundManager::effect_jihuo_01};
        style.loopCue = &SoundManager::effect_jihuo_02;
        style.endCue = &SoundManager::effect_jihuo_03;
        style.resetNotifications = {kEffectJiHuoResetEffect};
        style.removeNotifications = {kEffectJiHuoRemoveEffect};
        return style;
    }();
    return kStyle;
}
} // namespace

Effect_JiHuo* Effect_JiHuo::create(float duration) {
    return engine::createAutoreleased<Effect_JiHuo>(duration);
}

Effect_JiHuo::Effect_JiHuo(float duration) : TimedAura(style(), duration) {}
