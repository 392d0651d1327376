/*
 * Describes the dash aura purely as data: files, sizes, sounds and notifications go into one
 * style, which the constructor hands to TimedAura together with the duration.
 */
#include "effects/Effect_ChongCi.h"

#include "sound/SoundManager.h"
#include "vocabulary/Notifications.h"

namespace {
const TimedAura::Style& style() {
    // Built on the first call and then shared by all auras of this class, so it must not hold
    // anything that belongs to a single aura, such as its duration.
    static const TimedAura::Style kStyle = [] {
        TimedAura::Style style;
        style.file = "effect/effect_chongci/effect_chongci.ExportJson";
        style.armature = "effect_chongci";
        style.scale = 0.5f;
        style.particle = "effect/effect_engine_lizi_chongci.plist";
        style.particleScale = 25;
        style.particleZ = 2;
        style.appearCues = {&SoundManager::effect_chongci_01};
        style.loopCue = &SoundManager::effect_chongci_02;
        style.endCue = &SoundManager::effect_chongci_03;
        style.appearNotification = kPlayerHeroStateKchongci;
        style.goneNotification = kPlayerHeroStateKchongciFalse;
        style.holdsDash = true;
        style.removeNotifications = {kEffectChongCiRemoveEffect};
        return style;
    }();
    return kStyle;
}
} // namespace

Effect_ChongCi* Effect_ChongCi::create(float duration) {
    return engine::createAutoreleased<Effect_ChongCi>(duration);
}

Effect_ChongCi::Effect_ChongCi(float duration) : TimedAura(style(), duration) {}
