#pragma once

#include "render/RenderTypes.h"

#include <cstdint>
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
    /// Room for `count` more vertices; returns the index of the first. Fill them through
    /// `vertex(index)`.
    uint32_t reserveVertices(std::size_t count);
    Vertex& vertex(uint32_t index) { return _vertices[index]; }
    /// A triangle of three vertices given before; its depth is the mean of the corners' z.
    void add(Texture2D* texture, uint32_t a, uint32_t b, uint32_t c);
    /// Sorts and adds everything to `renderer` with `blend`, then forgets it (keeping memory).
    void flush(Renderer& renderer, const BlendFunc& blend);
    std::size_t size() const { return _triangles.size(); }

private:
    struct Triangle {
        uint32_t corners[3];
        Texture2D* texture = nullptr;
    };
    std::vector<Vertex> _vertices;
    std::vector<Triangle> _triangles;
    /// Per triangle: its depth made into bits that sort far first (high word) and its number
    /// (low word); a stable radix sort on the high word gives the painter's order.
    std::vector<uint64_t> _order;
    std::vector<uint64_t> _scratch;
    bool _oneTexture = true;
    // Per run: the run's copy of each vertex it uses (stamped with the run number).
    std::vector<uint32_t> _stamp;
    std::vector<uint32_t> _remap;
    uint32_t _run = 0;
    std::vector<Vertex> _runVertices;
    std::vector<uint32_t> _runIndices;
};

} // namespace engine
