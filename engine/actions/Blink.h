#pragma once

#include "actions/Action.h"

namespace engine {

/// Hides and shows the target `times` times over the duration (each blink: shown for the
/// first half, hidden for the second). When it ends or is stopped the target's visibility is
/// back to what it was at the start.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned int times);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    Blink(float duration, unsigned int times) : _times(times) { initWithDuration(duration); }
    bool init() { return true; }

private:
    unsigned int _times;
    bool _originalVisible = true;
};

} // namespace engine
