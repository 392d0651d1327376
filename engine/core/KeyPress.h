#pragma once

#include <string>

namespace engine {

/// Keys a desktop player has where a phone has only the touch screen. Hosts call `pressKey`
/// with the key's name; it posts "engine.key." + name between frames, so a screen that wants a
/// key observes that notification like any other (subscribe in onEnter, removeAllObservers in
/// onExit) and a key nobody observes does nothing. The back key has its own notification
/// (BackKey.h).
///
/// Names the desktop host sends: "1" … "6" (the digit keys, main row or keypad) and "pause"
/// (P or Space).
constexpr const char* kKeyNotificationPrefix = "engine.key.";

/// "engine.key." + `name`.
std::string keyNotification(const std::string& name);

/// Posts keyNotification(name) (no sender). Main thread, between frames.
void pressKey(const std::string& name);

} // namespace engine
