#include "scene/TriangleSorter.h"

#include "render/Renderer.h"

#include <algorithm>

namespace engine {

namespace {

/// Stable sort of `keys` by their high 32 bits: four byte-wide passes, least significant
/// first. Equal depths keep their arrival order, which the low word already is.
void radixSortHighWord(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
    scratch.resize(keys.size());
    // All four histograms in one read of the keys.
    uint32_t counts[4][257] = {};
    for (uint64_t key : keys) {
        ++counts[0][((key >> 32) & 0xFF) + 1];
        ++counts[1][((key >> 40) & 0xFF) + 1];
        ++counts[2][((key >> 48) & 0xFF) + 1];
        ++counts[3][(key >> 56) + 1];
    }
    for (int pass = 0; pass < 4; ++pass) {
        const int shift = 32 + 8 * pass;
        uint32_t* count = counts[pass];
        if (count[((keys.front() >> shift) & 0xFF) + 1] == keys.size()) {
            continue; // every key has this byte alike
        }
        for (int i = 1; i < 257; ++i) {
            count[i] += count[i - 1];
        }
        for (uint64_t key : keys) {
            scratch[count[(key >> shift) & 0xFF]++] = key;
        }
        keys.swap(scratch);
    }
}

} // namespace

uint32_t TriangleSorter::reserveVertices(std::size_t count) {
    const auto first = static_cast<uint32_t>(_vertices.size());
    _vertices.resize(_vertices.size() + count);
    return first;
}

void TriangleSorter::reserveTriangles(std::size_t count) {
    const std::size_t needed = _triangles.size() + count;
    if (needed > _triangles.capacity()) { // growing by half at least: meshes come one by one
        const std::size_t room = std::max(needed, _triangles.capacity() * 3 / 2);
        _triangles.reserve(room);
        _order.reserve(room);
    }
}

void TriangleSorter::flush(Renderer& renderer, const BlendFunc& blend) {
    _keptRuns.clear();
    _keptIndices.clear();
    _keptBlend = blend;
    if (_order.empty()) {
        _vertices.clear();
        return;
    }
    // Far first; the triangle number breaks ties, which keeps equal depths in arrival order.
    if (_order == _lastKeys) {
        _order = _lastOrder; // the same depths as last time: the same order
    } else {
        _lastKeys = _order;
        radixSortHighWord(_order, _scratch);
        _lastOrder = _order;
    }
    if (_oneTexture) {
        // The usual case: every vertex goes along once, indices in painter's order.
        _keptIndices.resize(_order.size() * 3);
        uint32_t* out = _keptIndices.data();
        for (uint64_t key : _order) {
            const Triangle& triangle = _triangles[static_cast<uint32_t>(key)];
            out[0] = triangle.corners[0];
            out[1] = triangle.corners[1];
            out[2] = triangle.corners[2];
            out += 3;
        }
        _keptVertices.swap(_vertices);
        Run run;
        run.texture = _triangles.front().texture;
        run.vertexCount = _keptVertices.size();
        run.indexCount = _keptIndices.size();
        _keptRuns.push_back(run);
    } else {
        _keptVertices.clear();
        if (_stamp.size() < _vertices.size()) {
            _stamp.resize(_vertices.size(), 0);
            _remap.resize(_vertices.size(), 0);
        }
        for (uint64_t key : _order) {
            const Triangle& triangle = _triangles[static_cast<uint32_t>(key)];
            if (_keptRuns.empty() || triangle.texture != _keptRuns.back().texture) {
                if (++_run == 0) { // the stamp wrapped: start the marks afresh
                    std::fill(_stamp.begin(), _stamp.end(), 0);
                    _run = 1;
                }
                Run run;
                run.texture = triangle.texture;
                run.firstVertex = _keptVertices.size();
                run.firstIndex = _keptIndices.size();
                _keptRuns.push_back(run);
            }
            const std::size_t firstVertex = _keptRuns.back().firstVertex;
            for (uint32_t corner : triangle.corners) {
                if (_stamp[corner] != _run) {
                    _stamp[corner] = _run;
                    _remap[corner] = static_cast<uint32_t>(_keptVertices.size() - firstVertex);
                    _keptVertices.push_back(_vertices[corner]);
                }
                _keptIndices.push_back(_remap[corner]);
            }
        }
        for (std::size_t i = 0; i < _keptRuns.size(); ++i) {
            const bool last = i + 1 == _keptRuns.size();
            Run& run = _keptRuns[i];
            run.vertexCount =
                (last ? _keptVertices.size() : _keptRuns[i + 1].firstVertex) - run.firstVertex;
            run.indexCount =
                (last ? _keptIndices.size() : _keptRuns[i + 1].firstIndex) - run.firstIndex;
        }
    }
    _vertices.clear();
    _triangles.clear();
    _order.clear();
    _oneTexture = true;
    replay(renderer);
}

void TriangleSorter::replay(Renderer& renderer) const {
    for (const Run& run : _keptRuns) {
        renderer.addTriangles(run.texture, _keptBlend, _keptVertices.data() + run.firstVertex,
                              run.vertexCount, _keptIndices.data() + run.firstIndex,
                              run.indexCount);
    }
}

} // namespace engine
