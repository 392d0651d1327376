#pragma once

#include "actions/Action.h"
#include "base/Math.h"

namespace engine {

/// Puts the target at a position: in 2D (x and y, z untouched) or in 3D.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    static Place* create(const Vec3& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    Place(const Vec3& position, bool is3D) : _position(position), _is3D(is3D) {}
    bool init() { return true; }

private:
    Vec3 _position;
    bool _is3D;
};

} // namespace engine
