// The software rasterizer's triangle input: a target, a picture, a blend and vertices decoded
// from the bytes (raw floats, so NaN, infinities and huge values come up), drawn straight into
// memory and through the renderer and the offscreen backend that feed it in the game.
#include "FuzzTarget.h"

#include "base/AutoreleasePool.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "render/SoftwareRasterizer.h"
#include "scene/Texture2D.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

/// Reads the input front to back; past its end every read is zero.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    std::uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    float real() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            bits = bits << 8 | byte();
        }
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool more() const { return _at < _size; }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

engine::BlendFunc blendOf(std::uint8_t code) {
    engine::BlendFunc blend;
    blend.src = static_cast<engine::BlendFactor>(code & 3);
    blend.dst = static_cast<engine::BlendFactor>((code >> 2) & 3);
    return blend;
}

std::shared_ptr<engine::SdlRenderBackend>& backend() {
    static std::shared_ptr<engine::SdlRenderBackend> offscreen;
    return offscreen;
}

void setUp() {
    fuzzing::useBuiltAssets();
    backend() = engine::SdlRenderBackend::createOffscreen(45, 80);
}

} // namespace

VANTOR_FUZZ_TARGET(rasterizer, setUp)(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const int width = 1 + in.byte() % 64;
    const int height = 1 + in.byte() % 64;
    const std::uint8_t flags = in.byte();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0x40);
    engine::raster::Target target;
    target.pixels = pixels.data();
    target.width = width;
    target.height = height;
    target.pitch = width * 4;
    // The clip lies inside the target, as the backend makes it.
    target.clipX0 = in.byte() % (width + 1);
    target.clipY0 = in.byte() % (height + 1);
    target.clipX1 = target.clipX0 + in.byte() % (width - target.clipX0 + 1);
    target.clipY1 = target.clipY0 + in.byte() % (height - target.clipY0 + 1);

    engine::raster::Picture picture;
    std::vector<std::uint8_t> texels;
    if (flags & 1) {
        picture.width = 1 + in.byte() % 16;
        picture.height = 1 + in.byte() % 16;
        picture.repeat = (flags & 2) != 0;
        texels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // A few bytes pattern the whole picture: alpha 0, 255 and between all come up.
            texels[i] = static_cast<std::uint8_t>(in.byte() ^ (i * 37));
        }
        // Now and then a picture made opaque and said to be, so the fast rows' copies come up.
        if (flags & 128) {
            for (std::size_t i = 3; i < texels.size(); i += 4) {
                texels[i] = 255;
            }
            picture.opaque = true;
        }
        picture.rgba = texels.data();
    }
    const engine::BlendFunc blend = blendOf(in.byte());

    const std::size_t vertexCount = 1 + in.byte() % 24;
    std::vector<engine::Vertex> vertices(vertexCount);
    std::vector<float> xy(vertexCount * 2);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        engine::Vertex& v = vertices[i];
        v.x = in.real();
        v.y = in.real();
        v.z = in.real();
        v.u = in.real();
        v.v = in.real();
        v.color = engine::Color4B(in.byte(), in.byte(), in.byte(), in.byte());
        xy[2 * i] = v.x;
        xy[2 * i + 1] = v.y;
    }
    std::vector<std::uint32_t> indices;
    while (in.more() && indices.size() < 96) {
        indices.push_back(in.byte());
    }

    // Straight into memory: indices within the vertices, as every caller guarantees.
    std::vector<std::uint32_t> inRange(indices);
    for (std::uint32_t& index : inRange) {
        index %= vertexCount;
    }
    engine::raster::drawTriangles(target, (flags & 1) ? &picture : nullptr, blend, xy.data(),
                                  vertices.data(), inRange.data(), inRange.size());

    // The game's way: design coordinates into the renderer, which checks the indices, then the
    // backend maps them onto its surface and rasterizes.
    if (backend()) {
        engine::Renderer renderer;
        engine::Texture2D* texture = nullptr;
        if (flags & 1) {
            texture = engine::Texture2D::createWithPixels(picture.width, picture.height, texels);
            engine::Texture2D::TexParams params;
            params.wrapS = params.wrapT =
                picture.repeat ? engine::Texture2D::Wrap::REPEAT : engine::Texture2D::Wrap::CLAMP;
            texture->setTexParameters(params);
        }
        backend()->setDesignSize((flags & 4) ? engine::Size(1080, 1920) : engine::Size(45, 80));
        const bool clipped = (flags & 16) != 0;
        if (clipped) {
            // A clip whose stencil is the same triangles: the backend reads its coverage back.
            renderer.pushClip(texture, vertices.data(), vertexCount, inRange.data(), inRange.size(),
                              (flags & 32) ? -1.0f : 0.5f, (flags & 64) != 0);
        }
        renderer.addTriangles(texture, blend, vertices.data(), vertexCount,
                              (flags & 8) ? inRange.data() : indices.data(), indices.size());
        if (clipped) {
            renderer.popClip();
        }
        backend()->render(renderer);
        renderer.clear();
        engine::AutoreleasePool::getInstance().clear();
    }
}
