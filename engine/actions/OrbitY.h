#pragma once

#include "actions/Action.h"

namespace engine {

/// Turns the target about its vertical axis, the way a card is turned over: the y of its 3D
/// rotation goes from `fromDegrees` to `fromDegrees + deltaDegrees` (x and z are left as
/// they are), whatever the angle was before. A turn from 0 by 90 leaves the card edge-on,
/// ready to swap its face and turn back from 90 by -90 (the reverse).
class OrbitY : public ActionInterval {
public:
    static OrbitY* create(float duration, float fromDegrees, float deltaDegrees);

    OrbitY* clone() const override;
    /// The turn back: from the end angle by the opposite delta.
    OrbitY* reverse() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    OrbitY(float duration, float fromDegrees, float deltaDegrees);
    bool init() { return true; }

private:
    float _from;
    float _delta;
};

} // namespace engine
