#pragma once

#include "base/RefVector.h"

#include <string>
#include <vector>

namespace engine {
class Action;
class ActionInterval;
} // namespace engine

struct info_LayersNode_Action;

/// The battle's movement list: one repeat-forever action per movement layer, in file order
/// (entry k - 1 is movement k of a placement). Each action moves along the layer's first path
/// (offsets from where the aircraft stands when the path starts) over the layer's name read as
/// seconds, and rolls the aircraft about its vertical axis by a fifth of a degree per point
/// moved sideways. Run clones of them. A layer without points keeps its slot and holds still.
engine::RefVector<engine::Action> actionNodePlay(const std::vector<info_LayersNode_Action>& layers);

/// The rolls of one path: an instant rotation by banks[0], then for each further bank a 3D
/// rotation by (0, bank / 5, 0) degrees over `duration` / (banks.size() - 1) seconds.
/// `duration` in seconds; `banks` in points moved sideways (the first is 0 for a path).
engine::ActionInterval* createWithVector(const std::vector<double>& banks, float duration);

/// `text` read as a decimal number; 0 (logged with `what`) when it is not a finite number.
float readDecimal(const std::string& text, const char* what);
