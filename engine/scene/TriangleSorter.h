#pragma once

#include "render/RenderTypes.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

class Renderer;
class Texture2D;

/// Painter's order for 3D triangles: collects projected vertices and the triangles made of
/// them, then hands the triangles to a renderer far to near (larger depth first; equal depths
/// keep the order they came in), one call per run of triangles that share a texture, each
/// call carrying only the vertices its run uses. Sprite3D and its effects use one each.
class TriangleSorter {
public:
    /// Room for `count` more vertices, each a default Vertex; returns the index of the first.
    /// Fill them through `vertex(index)`.
    uint32_t reserveVertices(std::size_t count);
    /// Room for `count` more triangles without growing (a hint; add works without it).
    void reserveTriangles(std::size_t count);
    Vertex& vertex(uint32_t index) { return _vertices[index]; }
    /// A triangle of three vertices given before; its depth is the mean of the corners' z.
    void add(Texture2D* texture, uint32_t a, uint32_t b, uint32_t c) {
        const float depth = (_vertices[a].z + _vertices[b].z + _vertices[c].z) / 3;
        _order.push_back(static_cast<uint64_t>(farFirstBits(depth)) << 32 | _triangles.size());
        if (!_triangles.empty() && _triangles.front().texture != texture) {
            _oneTexture = false;
        }
        _triangles.push_back({{a, b, c}, texture});
    }
    /// Sorts and adds everything to `renderer` with `blend`, then forgets it (keeping memory)
    /// but remembers what it added for `replay`.
    void flush(Renderer& renderer, const BlendFunc& blend);
    /// Adds to `renderer` exactly what the last flush added, blend included (nothing before
    /// any flush). The owner calls it instead of refilling when none of its inputs changed,
    /// its textures still held.
    void replay(Renderer& renderer) const;
    std::size_t size() const { return _triangles.size(); }

private:
    struct Triangle {
        uint32_t corners[3];
        Texture2D* texture = nullptr;
    };
    /// One renderer call of the last flush: its texture and its share of the kept arrays.
    struct Run {
        Texture2D* texture = nullptr;
        std::size_t firstVertex = 0, vertexCount = 0;
        std::size_t firstIndex = 0, indexCount = 0;
    };

    /// Bits of `depth` that order like the float does, reversed: far (large) depths first.
    static uint32_t farFirstBits(float depth) {
        uint32_t bits;
        std::memcpy(&bits, &depth, sizeof bits);
        // Negative floats order backwards as integers: flip all their bits, and the sign of the
        // others, to get ascending order; then reverse it.
        bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
        return ~bits;
    }

    std::vector<Vertex> _vertices;
    std::vector<Triangle> _triangles;
    /// Per triangle: its depth made into bits that sort far first (high word) and its number
    /// (low word); a stable radix sort on the high word gives the painter's order.
    std::vector<uint64_t> _order;
    std::vector<uint64_t> _scratch;
    // The keys of the last sort as they came, and as sorted: a sprite that slid across the
    // screen often has the very same depths again.
    std::vector<uint64_t> _lastKeys;
    std::vector<uint64_t> _lastOrder;
    bool _oneTexture = true;
    // Per run: the run's copy of each vertex it uses (stamped with the run number).
    std::vector<uint32_t> _stamp;
    std::vector<uint32_t> _remap;
    uint32_t _run = 0;
    // What the last flush added, run by run, for replay.
    std::vector<Vertex> _keptVertices;
    std::vector<uint32_t> _keptIndices;
    std::vector<Run> _keptRuns;
    BlendFunc _keptBlend;
};

} // namespace engine
