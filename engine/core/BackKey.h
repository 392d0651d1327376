#pragma once

namespace engine {

/// The notification hosts post when the player presses the platform's back key (Android's back
/// button, Escape on the desktop, `key back` in a script). Screens that react observe it like any
/// other notification: subscribe in onEnter, `removeAllObservers(this)` in onExit. Nobody
/// observing means the key does nothing.
constexpr const char* kBackKeyNotification = "engine.backKey";

/// Posts `kBackKeyNotification` (no sender). Hosts call it on the main thread, between frames.
void pressBackKey();

} // namespace engine
