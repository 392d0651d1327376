/*
 * Forwards the music query and exit request to the current HostBridge.
 */
#include "platform/PlatformInfo.h"

#include "platform/HostBridge.h"

bool PlatformInfo::isMusicEnabled() {
    return HostBridge::current().isMusicEnabled();
}

void PlatformInfo::exitGame() {
    HostBridge::current().exitGame();
}
