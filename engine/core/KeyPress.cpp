/*
 * Reports a key to the input observer, then posts it as a notification.
 */
#include "core/KeyPress.h"

#include "core/InputObserver.h"
#include "core/NotificationCenter.h"

namespace engine {

std::string keyNotification(const std::string& name) {
    return kKeyNotificationPrefix + name;
}

void pressKey(const std::string& name) {
    // Open until the post returns, so inputs made by notification observers count as nested.
    ObservedInput input;
    if (InputObserver* observer = input.observer()) {
        observer->key(name);
    }
    NotificationCenter::getInstance()->postNotification(keyNotification(name));
}

} // namespace engine
