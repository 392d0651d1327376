/*
 * Sets the target's visible flag when the action updates and pairs with Hide, which reverse
 * returns; without a target nothing happens.
 */
#include "actions/Show.h"

#include "actions/Hide.h"
#include "scene/Node.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased<Show>();
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (_target) {
        _target->setVisible(true);
    }
}

} // namespace engine
