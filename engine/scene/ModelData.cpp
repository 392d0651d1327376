/*
 * Finds nodes and clips by name, builds node matrices and samples animation channels for a loaded
 * model. The lookups walk from the front and return the first match.
 */
#include "scene/ModelData.h"

namespace engine {

int ModelData::findNode(const std::string& name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ModelData::findClip(const std::string& name) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Mat4 modelNodeMatrix(const Vec3& translation, const Vec3& rotationDegrees, const Vec3& scale) {
    return Mat4::translation(translation) * Mat4::rotationX(degreesToRadians(rotationDegrees.x)) *
           Mat4::rotationY(degreesToRadians(rotationDegrees.y)) *
           Mat4::rotationZ(degreesToRadians(rotationDegrees.z)) * Mat4::scaling(scale);
}

Vec3 sampleModelKeys(const std::vector<ModelKey>& keys, float time, const Vec3& fallback) {
    if (keys.empty()) {
        return fallback;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // Clips have a handful of keys per channel: a linear walk beats a search here.
    std::size_t next = 1;
    // The early returns leave time strictly between the first and last key, so the walk stops
    // inside the vector.
    while (keys[next].time < time) {
        ++next;
    }
    const ModelKey& a = keys[next - 1];
    const ModelKey& b = keys[next];
    const float span = b.time - a.time;
    // With value 10 at 1 s and 20 at 3 s, time 1.5 gives u = 0.5 / 2 = 0.25 and the result 12.5.
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * u;
}

} // namespace engine
