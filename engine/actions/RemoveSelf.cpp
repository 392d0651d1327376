#include "actions/RemoveSelf.h"

#include "base/RefPtr.h"
#include "scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

void RemoveSelf::update(float) {
    if (_target && _target->getParent()) {
        // The parent may hold the last reference to the target.
        RefPtr<Node> target(_target);
        target->removeFromParentAndCleanup(_cleanup);
    }
}

} // namespace engine
