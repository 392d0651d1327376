#pragma once

#include "scene/Node.h"

namespace engine {

/// A full-screen grouping node: the design size as content size, its origin at its position.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
