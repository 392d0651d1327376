#pragma once

// Test models for the benchmarks, written in our ".c3b" format.

#include "base/Math.h"

#include <cmath>
#include <string>

namespace bench {

/// A ball of `rings` x `segments` x 2 triangles (1,000 for 20 x 25) with outward faces, as the
/// text of a model file with one mesh on a node "root".
inline std::string ballModel(int rings, int segments, float radius) {
    using engine::kPi;
    std::string positions, normals, uvs, indices;
    auto add = [](std::string& list, float value) {
        list += (list.empty() ? "" : ",") + std::to_string(value);
    };
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * kPi * s / segments;
            const engine::Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                                 std::sin(theta) * std::sin(phi));
            add(positions, n.x * radius);
            add(positions, n.y * radius);
            add(positions, n.z * radius);
            add(normals, n.x);
            add(normals, n.y);
            add(normals, n.z);
            add(uvs, static_cast<float>(s) / segments);
            add(uvs, static_cast<float>(r) / rings);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            for (int i : {a, a + 1, b, a + 1, b + 1, b}) {
                indices += (indices.empty() ? "" : ",") + std::to_string(i);
            }
        }
    }
    return "{\"version\":1,\"nodes\":[{\"name\":\"root\"}],\"meshes\":[{\"node\":\"root\","
           "\"positions\":[" +
           positions + "],\"normals\":[" + normals + "],\"uvs\":[" + uvs + "],\"indices\":[" +
           indices + "]}]}";
}

} // namespace bench
