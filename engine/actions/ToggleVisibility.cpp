/*
 * Flips the target's visibility on each update, so the result depends on the state found at that
 * moment, and toggling twice restores it.
 */
#include "actions/ToggleVisibility.h"

#include "scene/Node.h"

namespace engine {

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}

ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

void ToggleVisibility::update(float) {
    if (_target) {
        _target->setVisible(!_target->isVisible());
    }
}

} // namespace engine
