#include "core/KeyPress.h"

#include "core/NotificationCenter.h"

namespace engine {

std::string keyNotification(const std::string& name) {
    return kKeyNotificationPrefix + name;
}

void pressKey(const std::string& name) {
    NotificationCenter::getInstance()->postNotification(keyNotification(name));
}

} // namespace engine
