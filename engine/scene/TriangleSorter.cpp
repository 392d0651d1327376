#include "scene/TriangleSorter.h"

#include "render/Renderer.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

/// Bits of `depth` that order like the float does, reversed: far (large) depths first.
uint32_t farFirstBits(float depth) {
    uint32_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    // Negative floats order backwards as integers: flip all their bits, and the sign of the
    // others, to get ascending order; then reverse it.
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return ~bits;
}

/// Stable sort of `keys` by their high 32 bits: four byte-wide passes, least significant
/// first. Equal depths keep their arrival order, which the low word already is.
void radixSortHighWord(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
    scratch.resize(keys.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::size_t counts[257] = {};
        for (uint64_t key : keys) {
            ++counts[((key >> shift) & 0xFF) + 1];
        }
        if (counts[((keys.front() >> shift) & 0xFF) + 1] == keys.size()) {
            continue; // every key has this byte alike
        }
        for (int i = 1; i < 257; ++i) {
            counts[i] += counts[i - 1];
        }
        for (uint64_t key : keys) {
            scratch[counts[(key >> shift) & 0xFF]++] = key;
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

void TriangleSorter::add(Texture2D* texture, uint32_t a, uint32_t b, uint32_t c) {
    Triangle triangle;
    triangle.corners[0] = a;
    triangle.corners[1] = b;
    triangle.corners[2] = c;
    triangle.texture = texture;
    const float depth = (_vertices[a].z + _vertices[b].z + _vertices[c].z) / 3;
    _order.push_back(static_cast<uint64_t>(farFirstBits(depth)) << 32 | _triangles.size());
    if (!_triangles.empty() && _triangles.front().texture != texture) {
        _oneTexture = false;
    }
    _triangles.push_back(triangle);
}

void TriangleSorter::flush(Renderer& renderer, const BlendFunc& blend) {
    // Far first; the triangle number breaks ties, which keeps equal depths in arrival order.
    if (_order.empty()) {
        _vertices.clear();
        return;
    }
    radixSortHighWord(_order, _scratch);
    if (_oneTexture && !_triangles.empty()) {
        // The usual case: every vertex goes along once, indices in painter's order.
        _runIndices.clear();
        for (uint64_t key : _order) {
            const Triangle& triangle = _triangles[static_cast<uint32_t>(key)];
            _runIndices.insert(_runIndices.end(), triangle.corners, triangle.corners + 3);
        }
        renderer.addTriangles(_triangles.front().texture, blend, _vertices.data(), _vertices.size(),
                              _runIndices.data(), _runIndices.size());
        _runIndices.clear();
        _vertices.clear();
        _triangles.clear();
        _order.clear();
        return;
    }
    if (_stamp.size() < _vertices.size()) {
        _stamp.resize(_vertices.size(), 0);
        _remap.resize(_vertices.size(), 0);
    }
    auto emitRun = [&](Texture2D* texture) {
        if (!_runIndices.empty()) {
            renderer.addTriangles(texture, blend, _runVertices.data(), _runVertices.size(),
                                  _runIndices.data(), _runIndices.size());
        }
        _runVertices.clear();
        _runIndices.clear();
        if (++_run == 0) { // the stamp wrapped: start the marks afresh
            std::fill(_stamp.begin(), _stamp.end(), 0);
            _run = 1;
        }
    };
    emitRun(nullptr);
    Texture2D* runTexture = nullptr;
    for (uint64_t key : _order) {
        const Triangle& triangle = _triangles[static_cast<uint32_t>(key)];
        if (triangle.texture != runTexture) {
            emitRun(runTexture);
            runTexture = triangle.texture;
        }
        for (uint32_t corner : triangle.corners) {
            if (_stamp[corner] != _run) {
                _stamp[corner] = _run;
                _remap[corner] = static_cast<uint32_t>(_runVertices.size());
                _runVertices.push_back(_vertices[corner]);
            }
            _runIndices.push_back(_remap[corner]);
        }
    }
    emitRun(runTexture);
    _vertices.clear();
    _triangles.clear();
    _order.clear();
    _oneTexture = true;
}

} // namespace engine
