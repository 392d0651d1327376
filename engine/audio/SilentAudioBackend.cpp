/*
 * Ignores music requests and reports success for each effect without playing it.
 */
#include "audio/SilentAudioBackend.h"

namespace engine {

void SilentAudioBackend::playBackgroundMusic(const std::string&, bool) {}

bool SilentAudioBackend::playEffect(unsigned int, const std::string&, bool, float, float, float) {
    return true;
}

} // namespace engine
