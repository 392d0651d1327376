#pragma once

namespace engine::easing {

// Easing curves: progress t in 0..1 to eased progress. Every curve maps 0 to 0 and 1 to 1
// exactly; the back curves leave 0..1 in between (they overshoot), the others stay inside.
// Values of t outside 0..1 (from an ease wrapping an ease) follow the formula.

/// 1 - cos(t pi / 2).
float sineIn(float t);
/// sin(t pi / 2).
float sineOut(float t);
/// (1 - cos(t pi)) / 2.
float sineInOut(float t);

/// 2^(10 (t - 1)), and 0 at t = 0.
float exponentialIn(float t);
/// 1 - 2^(-10 t), and 1 at t = 1.
float exponentialOut(float t);
/// 2^(20 t - 10) / 2 below one half, 1 - 2^(10 - 20 t) / 2 above; 0 and 1 at the ends.
float exponentialInOut(float t);

/// The overshoot of the back curves (about 10 % past the end).
constexpr float kBackOvershoot = 1.70158f;
/// t^2 ((s + 1) t - s), s = kBackOvershoot: pulls back before it goes.
float backIn(float t);
/// u^2 ((s + 1) u + s) + 1 with u = t - 1: overshoots the end and settles.
float backOut(float t);
/// The two halves with s = 1.525 kBackOvershoot.
float backInOut(float t);

/// t^rate.
float powerIn(float t, float rate);
/// 1 - (1 - t)^rate, the mirror of powerIn.
float powerOut(float t, float rate);
/// (2t)^rate / 2 below one half, 1 - (2 - 2t)^rate / 2 above.
float powerInOut(float t, float rate);

} // namespace engine::easing
