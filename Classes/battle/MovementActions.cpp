/*
 * Turns the text records of movement layers into looping actions. For each layer, actionNodePlay
 * reads the duration and the first path's points, builds a spline from them and notes the sideways
 * steps; createWithVector turns those steps into rolls that run beside the spline. Unreadable
 * numbers count as 0, so the list keeps one entry per layer.
 */
#include "battle/MovementActions.h"

#include "actions/CardinalSplineBy.h"
#include "actions/DelayTime.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "storage/LevelRecords.h"

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {
constexpr double kRollPerPoint = 1.0 / 5.0; // degrees of roll per point moved sideways

// The first path of a layer; null when the layer has none.
const std::vector<info_Node_Action>* firstPath(const info_LayersNode_Action& layer) {
    // Both levels are tested because front() on an empty vector is undefined; the path returned
    // may itself still be empty.
    if (layer.objects.empty() || layer.objects.front().empty()) {
        return nullptr;
    }
    return &layer.objects.front().front();
}
} // namespace

float readDecimal(const std::string& text, const char* what) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // strtod stops at the first character it cannot use, so "12abc" reads as 12; text without a
    // leading number, infinity and NaN give 0.
    if (end == begin || !std::isfinite(value)) {
        log("readDecimal: %s \"%s\" is not a number, read as 0", what, text.c_str());
        return 0;
    }
    return static_cast<float>(value);
}

ActionInterval* createWithVector(const std::vector<double>& banks, float duration) {
    std::vector<FiniteTimeAction*> steps;
    const double first = banks.empty() ? 0.0 : banks.front();
    steps.push_back(RotateBy::create(0, Vec3(0, static_cast<float>(first * kRollPerPoint), 0)));
    // A single bank leaves no gap to spread the duration over, and the division below would be by
    // zero.
    if (banks.size() > 1) {
        const float segment = duration / static_cast<float>(banks.size() - 1);
        // Banks 0, 50, -20 over 2 s give an instant 0, then 10 and -4 degrees in 1 s each.
        for (std::size_t j = 1; j < banks.size(); ++j) {
            const float roll = static_cast<float>(banks[j] * kRollPerPoint);
            steps.push_back(RotateBy::create(segment, Vec3(0, roll, 0)));
        }
    }
    return Sequence::create(steps);
}

RefVector<Action> actionNodePlay(const std::vector<info_LayersNode_Action>& layers) {
    RefVector<Action> actions;
    for (const info_LayersNode_Action& layer : layers) {
        float duration = readDecimal(layer.name, "movement layer");
        if (duration < 0) {
            log("actionNodePlay: movement layer \"%s\" has a negative duration, read as 0",
                layer.name.c_str());
            duration = 0;
        }
        const std::vector<info_Node_Action>* path = firstPath(layer);
        if (!path || path->empty()) {
            // Keeps the numbering of the later layers; the aircraft holds still.
            log("actionNodePlay: movement layer \"%s\" has no points", layer.name.c_str());
            actions.pushBack(RepeatForever::create(DelayTime::create(duration)));
            continue;
        }
        PointArray* points = PointArray::create();
        std::vector<double> banks;
        double previousX = 0;
        for (const info_Node_Action& node : *path) {
            const float x = readDecimal(node.x, "movement point");
            const float y = readDecimal(node.y, "movement point");
            points->addControlPoint(Vec2(x, y));
            // x values 0, 100, 60 give banks 0, 100, -40. They add up to last x minus first x, so
            // a path ending at its starting x adds no net roll per repeat.
            banks.push_back(banks.empty() ? 0.0 : static_cast<double>(x) - previousX);
            previousX = x;
        }
        ActionInterval* motion = CardinalSplineBy::create(duration, points, 0);
        actions.pushBack(
            RepeatForever::create(Spawn::create(motion, createWithVector(banks, duration))));
    }
    return actions;
}
