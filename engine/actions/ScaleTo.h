#pragma once

#include "actions/Action.h"
#include "base/Math.h"

namespace engine {

/// Scales the target to a scale and ends exactly on it: uniformly (x, y and z), in x and y
/// (z untouched), or in x, y and z.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    static ScaleTo* create(float duration, float scaleX, float scaleY, float scaleZ);

    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    ScaleTo(float duration, const Vec3& scale, bool withZ);
    bool init() { return true; }

    /// The scale given to create: the end for ScaleTo, the factor for ScaleBy.
    Vec3 _given;
    bool _withZ;
    Vec3 _start;
    Vec3 _end;
};

} // namespace engine
