#pragma once

#include "scene/Node.h"

namespace engine {

/// The root of what the director runs. Takes the design size as its content size and places
/// its origin (not its centre) at its position, so that children use design coordinates.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
