#pragma once

#include "actions/ScaleTo.h"

namespace engine {

/// Multiplies the target's scale by a factor: uniformly (x, y and z), in x and y (z
/// untouched), or in x, y and z.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    static ScaleBy* create(float duration, float factorX, float factorY, float factorZ);

    ScaleBy* clone() const override;
    /// The scale by the inverse factors.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ScaleTo::ScaleTo;
};

} // namespace engine
