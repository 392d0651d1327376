#pragma once

#include "base/Math.h"
#include "base/Ref.h"

namespace engine {

/// One finger on the screen, from its began to its ended or cancelled event.
///
/// Locations are in design coordinates (1080 x 1920 for the game), y up. The dispatcher
/// creates the touch on began and moves it on every moved event; listeners only read it.
class Touch : public Ref {
public:
    /// `id` is the platform's pointer id; it is reused once the finger is lifted.
    Touch(int id, const Vec2& location)
        : _id(id), _location(location), _previous(location), _start(location) {}

    int getID() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    /// The location of the event before the current one (the start location on began).
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    /// Movement since the previous event, in design points.
    Vec2 getDelta() const { return _location - _previous; }

    /// Called by the dispatcher on moved / ended: the current location becomes the previous one.
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
};

} // namespace engine
