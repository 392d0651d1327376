/*
 * Makes the target invisible in a single update, whatever the time passed; without a target it
 * does nothing, and Show is its reverse.
 */
#include "actions/Hide.h"

#include "actions/Show.h"
#include "scene/Node.h"

namespace engine {

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (_target) {
        _target->setVisible(false);
    }
}

} // namespace engine
