#pragma once

#include "base/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A node of a model's own hierarchy: its rest pose relative to its parent (the same
/// composition as a scene node: translate, then Euler x, y, z in degrees, then scale).
struct ModelNode {
    std::string name;
    int parent = -1; // index of an earlier node, -1 for a root
    Vec3 translation;
    Vec3 rotation; // degrees, applied z first, then y, then x
    Vec3 scale{1, 1, 1};
};

/// Triangles in the space of one model node. Every vertex has a position, a normal (unit
/// length) and a texture coordinate (0..1, top-left origin of the picture).
struct ModelMesh {
    std::string name;
    int node = 0; // index into ModelData::nodes
    /// Asset name of the mesh's picture (resolved by the reader); empty: none.
    std::string texture;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    /// Normals averaged over the vertices that share a position: a shell pushed out along them
    /// stays closed where flat faces meet (the outline uses them).
    std::vector<Vec3> smoothNormals;
    std::vector<uint32_t> indices; // three per triangle, counter-clockwise seen from the front
};

/// One value of an animated channel at a time in seconds from the clip's start.
struct ModelKey {
    float time = 0;
    Vec3 value;
};

/// The animated channels of one node; an empty channel keeps the node's rest value. Keys are
/// in ascending time; between keys values are interpolated linearly, outside they hold.
struct ModelTrack {
    int node = 0;
    std::vector<ModelKey> translation;
    std::vector<ModelKey> rotation; // degrees
    std::vector<ModelKey> scale;
};

/// A named (or unnamed: empty name) animation of node transforms.
struct ModelClip {
    std::string name;
    float duration = 0; // seconds, > 0
    std::vector<ModelTrack> tracks;
};

/// A model file as read: nodes, meshes and clips.
struct ModelData {
    std::string file; // as asked for, for log lines
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelClip> clips;
    /// Corners of the meshes' bounds in the rest pose, in model space.
    Vec3 boundsMin;
    Vec3 boundsMax;

    /// Index of the node called `name`; -1 when none.
    int findNode(const std::string& name) const;
    /// Index of the clip called `name` (the empty name is the unnamed clip); -1 when none.
    int findClip(const std::string& name) const;
    /// Length of the diagonal of the rest-pose bounds (0 for an empty model).
    float getBoundsDiagonal() const { return (boundsMax - boundsMin).length(); }
};

/// The transform of a node pose: T(translation) * Rx * Ry * Rz * S(scale).
Mat4 modelNodeMatrix(const Vec3& translation, const Vec3& rotationDegrees, const Vec3& scale);
/// A channel's value at `time` (keys ascending); `fallback` when the channel is empty.
Vec3 sampleModelKeys(const std::vector<ModelKey>& keys, float time, const Vec3& fallback);

} // namespace engine
