#include "core/BackKey.h"

#include "core/NotificationCenter.h"

namespace engine {

void pressBackKey() {
    NotificationCenter::getInstance()->postNotification(kBackKeyNotification);
}

} // namespace engine
