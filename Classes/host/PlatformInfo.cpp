/*
 * Passes both questions to whichever bridge is installed at the moment of the call, so a later
 * install takes effect at once.
 */
#include "host/PlatformInfo.h"

#include "host/HostBridge.h"

bool PlatformInfo::isMusicEnabled() {
    return HostBridge::current().isMusicEnabled();
}

void PlatformInfo::exitGame() {
    HostBridge::current().exitGame();
}
