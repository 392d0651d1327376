#pragma once

#include "actions/Action.h"
#include "actions/EaseFunctions.h"
#include "base/RefPtr.h"

namespace engine {

/// Base of the eases: runs an interval action over the same duration with its progress
/// reshaped by a curve (engine/actions/EaseFunctions.h). The inner action is not stepped; it
/// gets `update(curve(t))`.
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner.get(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The curve: progress t to eased progress.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* action);
    /// False (create gives null) when the action is null.
    bool init();
    /// The inner action's reverse, or null when it has none.
    ActionInterval* reversedInner() const;

    RefPtr<ActionInterval> _inner;
};

/// An ease by a fixed curve. `Mirror` is the curve of its reverse, so the reverse of
/// EaseCurve<a, b> is EaseCurve<b, a> of the reversed action (an in-out ease is its own mirror).
template <float (*Curve)(float), float (*Mirror)(float)> class EaseCurve final : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseCurve* create(ActionInterval* action) {
        return createAutoreleased<EaseCurve>(action);
    }
    EaseCurve* clone() const override { return create(_inner->clone()); }
    /// The mirror ease of the reversed action; null when the action has no reverse.
    ActionEase* reverse() const override {
        ActionInterval* back = reversedInner();
        return back ? EaseCurve<Mirror, Curve>::create(back) : nullptr;
    }
    float ease(float t) const override { return Curve(t); }

private:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

/// An ease by a curve with a rate (the power eases); the reverse keeps the rate.
template <float (*Curve)(float, float), float (*Mirror)(float, float)>
class EaseRate final : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseRate* create(ActionInterval* action, float rate) {
        return createAutoreleased<EaseRate>(action, rate);
    }
    EaseRate* clone() const override { return create(_inner->clone(), _rate); }
    /// The mirror ease of the reversed action, same rate; null when it has no reverse.
    ActionEase* reverse() const override {
        ActionInterval* back = reversedInner();
        return back ? EaseRate<Mirror, Curve>::create(back, _rate) : nullptr;
    }
    float ease(float t) const override { return Curve(t, _rate); }
    float getRate() const { return _rate; }

private:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    EaseRate(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}

    float _rate;
};

/// Sine: starts slowly, ends at full speed / the reverse / both.
using EaseSineIn = EaseCurve<easing::sineIn, easing::sineOut>;
using EaseSineOut = EaseCurve<easing::sineOut, easing::sineIn>;
using EaseSineInOut = EaseCurve<easing::sineInOut, easing::sineInOut>;
/// Exponential: a sharper sine.
using EaseExponentialIn = EaseCurve<easing::exponentialIn, easing::exponentialOut>;
using EaseExponentialOut = EaseCurve<easing::exponentialOut, easing::exponentialIn>;
using EaseExponentialInOut = EaseCurve<easing::exponentialInOut, easing::exponentialInOut>;
/// Back: overshoots the start (in), the end (out) or both.
using EaseBackIn = EaseCurve<easing::backIn, easing::backOut>;
using EaseBackOut = EaseCurve<easing::backOut, easing::backIn>;
using EaseBackInOut = EaseCurve<easing::backInOut, easing::backInOut>;
/// Power: t^rate (rate > 1 starts slowly), its mirror and the two halves.
using EaseIn = EaseRate<easing::powerIn, easing::powerOut>;
using EaseOut = EaseRate<easing::powerOut, easing::powerIn>;
using EaseInOut = EaseRate<easing::powerInOut, easing::powerInOut>;

} // namespace engine
