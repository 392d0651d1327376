/*
 * Reports a back-key press to the input observer, when there is one, before posting the
 * notification.
 */
#include "core/BackKey.h"

#include "core/InputObserver.h"
#include "core/NotificationCenter.h"

namespace engine {

void pressBackKey() {
    ObservedInput input;
    if (InputObserver* observer = input.observer()) {
        observer->backKey();
    }
    NotificationCenter::getInstance()->postNotification(kBackKeyNotification);
}

} // namespace engine
