/*
 * Describes the shield as a shared style that the constructor passes to TimedAura with the
 * duration; the protection itself is signalled through notifications.
 */
#include "effects/Effect_Protect.h"

#include "sound/SoundManager.h"
#include "vocabulary/Notifications.h"

namespace {
const TimedAura::Style& style() {
    static const TimedAura::Style kStyle = [] {
        TimedAura::Style style;
        style.file = "effect/Effect_Protect/Effect_Protect.ExportJson";
        style.armature = "Effect_Protect";
        style.scale = 1.5f;
        style.speed = 2;
        style.particle = "effect/effect_hudun_lizi.plist";
        style.particleZ = -1;
        style.particleGoesAtEnd = true;
        style.appearCues = {&SoundManager::effect_hudun_01};
        style.loopCue = &SoundManager::effect_hudun_02;
        style.endCue = &SoundManager::effect_hudun_03;
        // These two belong together: the first announces the protected state and the second its
        // end. A change to one needs the matching change to the other, or the hero's state would
        // no longer follow the shield.
        style.appearNotification = kPlayerHeroStateKprotected;
        style.goneNotification = kPlayerHeroStateKprotectedFalse;
        style.removeNotifications = {kEffectProtectRemoveEffect};
        return style;
    }();
    return kStyle;
}
} // namespace

Effect_Protect* Effect_Protect::create(float duration) {
    return engine::createAutoreleased<Effect_Protect>(duration);
}

Effect_Protect::Effect_Protect(float duration) : TimedAura(style(), duration) {}
