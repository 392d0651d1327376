#include "render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace raster {

namespace {

enum class Mode { NORMAL, ADD_ALPHA, ADD_ONE, COPY, PREMULTIPLIED, OTHER };

Mode modeOf(const BlendFunc& blend) {
    if (blend == BlendFunc::NORMAL) {
        return Mode::NORMAL;
    }
    if (blend == BlendFunc::ADDITIVE) {
        return Mode::ADD_ALPHA;
    }
    if (blend == BlendFunc::ADDITIVE_ONE) {
        return Mode::ADD_ONE;
    }
    if (blend == BlendFunc::DISABLE) {
        return Mode::COPY;
    }
    if (blend.src == BlendFactor::ONE && blend.dst == BlendFactor::ONE_MINUS_SRC_ALPHA) {
        return Mode::PREMULTIPLIED;
    }
    return Mode::OTHER;
}

// a * b / 255, rounded.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t m = a * b + 128;
    return (m + (m >> 8)) >> 8;
}

inline uint32_t factor(BlendFactor f, uint32_t srcAlpha) {
    switch (f) {
    case BlendFactor::ZERO:
        return 0;
    case BlendFactor::ONE:
        return 255;
    case BlendFactor::SRC_ALPHA:
        return srcAlpha;
    case BlendFactor::ONE_MINUS_SRC_ALPHA:
        return 255 - srcAlpha;
    }
    return 255;
}

inline void blendNormal(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t ia = 255 - a;
    d[0] = static_cast<uint8_t>(mul255(r, a) + mul255(d[0], ia));
    d[1] = static_cast<uint8_t>(mul255(g, a) + mul255(d[1], ia));
    d[2] = static_cast<uint8_t>(mul255(b, a) + mul255(d[2], ia));
    d[3] = static_cast<uint8_t>(a + mul255(d[3], ia));
}

inline void blendPixel(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a, Mode mode,
                       const BlendFunc& blend) {
    switch (mode) {
    case Mode::NORMAL:
        blendNormal(d, r, g, b, a);
        break;
    case Mode::ADD_ALPHA:
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, d[0] + mul255(r, a)));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, d[1] + mul255(g, a)));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, d[2] + mul255(b, a)));
        break;
    case Mode::ADD_ONE:
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, d[0] + r));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, d[1] + g));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, d[2] + b));
        break;
    case Mode::COPY:
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
        d[3] = static_cast<uint8_t>(a);
        break;
    case Mode::PREMULTIPLIED: {
        const uint32_t ia = 255 - a;
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, r + mul255(d[0], ia)));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, g + mul255(d[1], ia)));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, b + mul255(d[2], ia)));
        d[3] = static_cast<uint8_t>(std::min<uint32_t>(255, a + mul255(d[3], ia)));
        break;
    }
    case Mode::OTHER: {
        const uint32_t fs = factor(blend.src, a);
        const uint32_t fd = factor(blend.dst, a);
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, mul255(r, fs) + mul255(d[0], fd)));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, mul255(g, fs) + mul255(d[1], fd)));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, mul255(b, fs) + mul255(d[2], fd)));
        d[3] = static_cast<uint8_t>(std::min<uint32_t>(255, a + mul255(d[3], 255 - a)));
        break;
    }
    }
}

// Top-left rule: an edge owns the pixels exactly on it when it is a top edge (horizontal,
// interior below in y-down space) or a left edge. Our edges run with the interior on the
// positive side of e(p) = (b - a) x (p - a) after orientation.
inline bool ownsEdge(float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    return (dy == 0 && dx > 0) || dy < 0;
}

constexpr float kFix = 65536.0f;
constexpr int64_t kOneTexel = 65536;

// Attributes step along a row in 16.16 fixed point, 64 bits wide. Texture coordinates far
// outside the picture (an edge-on triangle, a u of 1e6) are held at 2^24 texels, so neither
// the cast nor the steps along a row can overflow; such a span shows the picture's edge
// either way. A NaN counts as the low end.
constexpr float kMaxTexel = 16777216.0f;

inline int64_t fixedTexel(float texels) {
    if (!(texels >= -kMaxTexel)) {
        texels = -kMaxTexel;
    } else if (texels > kMaxTexel) {
        texels = kMaxTexel;
    }
    return static_cast<int64_t>(texels * kFix);
}

// A colour channel held to [low, high]; a NaN gives `low`.
inline int64_t fixedColour(float value, float low, float high) {
    if (!(value >= low)) {
        value = low;
    } else if (value > high) {
        value = high;
    }
    return static_cast<int64_t>(value * kFix);
}

// One texel under a flat vertex colour, exactly as the general loop shades it.
inline void shadeTexel(uint8_t* d, const uint8_t* s, uint32_t fr, uint32_t fg, uint32_t fb,
                       uint32_t fa, bool white, bool skipClear, Mode mode, const BlendFunc& blend) {
    uint32_t r = s[0], g = s[1], b = s[2], a = s[3];
    if (white && mode == Mode::NORMAL && a == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    if (!white) {
        a = mul255(s[3], fa);
        r = mul255(s[0], fr);
        g = mul255(s[1], fg);
        b = mul255(s[2], fb);
    }
    if (a == 0 && skipClear) {
        return;
    }
    if (a == 255 && mode == Mode::NORMAL) {
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
        d[3] = 255;
        return;
    }
    blendPixel(d, r, g, b, a, mode, blend);
}

inline int64_t wrapTexel(int64_t tx, int size) {
    tx %= size;
    return tx + (tx < 0 ? size : 0);
}

#if defined(__SSE2__)
// Four pixels at a time, two to a register in 16-bit lanes. mul255 stays exact there: a * b + 128
// is at most 65153 and adding its high byte at most 65407, so no lane overflows.
inline __m128i mul255x8(__m128i a, __m128i b) {
    const __m128i m = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
}

inline __m128i alphaOf(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(static_cast<int>(v));
}

// What the scalar loop does to one texel, for four: the tint, then the blend. The shortcuts
// of the scalar loop (an opaque texel copied, a clear one skipped) are what the formulas give
// at alpha 255 and 0, so the blend needs no per-pixel branches.
struct Shader {
    Mode mode;
    bool white;
    bool skipClear;
    __m128i tint; // (r, g, b, a) twice in 16-bit lanes

    void operator()(uint8_t* d, __m128i s) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
        if (skipClear &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), zero)) == 0xffff) {
            return; // four clear texels stay clear under any tint
        }
        if (white && mode == Mode::NORMAL &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), alphaBytes)) ==
                0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s);
            return;
        }
        __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
        if (!white) {
            sl = mul255x8(sl, tint);
            sh = mul255x8(sh, tint);
        }
        if (mode == Mode::COPY) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(sl, sh));
            return;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
        __m128i out;
        switch (mode) {
        case Mode::NORMAL: {
            // Colour: c * a + d * (255 - a); alpha: a * 255 + d * (255 - a), mul255 each.
            const __m128i lane255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
            const __m128i al = alphaOf(sl), ah = alphaOf(sh);
            const __m128i fl = _mm_or_si128(_mm_and_si128(al, rgb), lane255);
            const __m128i fh = _mm_or_si128(_mm_and_si128(ah, rgb), lane255);
            const __m128i il = _mm_sub_epi16(_mm_set1_epi16(255), al);
            const __m128i ih = _mm_sub_epi16(_mm_set1_epi16(255), ah);
            const __m128i dl = _mm_unpacklo_epi8(dv, zero), dh = _mm_unpackhi_epi8(dv, zero);
            out = _mm_packus_epi16(_mm_add_epi16(mul255x8(sl, fl), mul255x8(dl, il)),
                                   _mm_add_epi16(mul255x8(sh, fh), mul255x8(dh, ih)));
            break;
        }
        case Mode::ADD_ALPHA: {
            const __m128i fl = _mm_and_si128(alphaOf(sl), rgb);
            const __m128i fh = _mm_and_si128(alphaOf(sh), rgb);
            out = _mm_adds_epu8(dv, _mm_packus_epi16(mul255x8(sl, fl), mul255x8(sh, fh)));
            break;
        }
        case Mode::ADD_ONE:
            out = _mm_adds_epu8(dv, _mm_andnot_si128(alphaBytes, _mm_packus_epi16(sl, sh)));
            break;
        default: { // premultiplied: c + d * (255 - a) on every channel, saturated
            const __m128i il = _mm_sub_epi16(_mm_set1_epi16(255), alphaOf(sl));
            const __m128i ih = _mm_sub_epi16(_mm_set1_epi16(255), alphaOf(sh));
            const __m128i dl = _mm_unpacklo_epi8(dv, zero), dh = _mm_unpackhi_epi8(dv, zero);
            out = _mm_adds_epu8(_mm_packus_epi16(sl, sh),
                                _mm_packus_epi16(mul255x8(dl, il), mul255x8(dh, ih)));
            break;
        }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
    }
};

inline bool simdMode(Mode mode) {
    return mode != Mode::OTHER;
}

Shader makeShader(Mode mode, bool white, bool skipClear, uint32_t fr, uint32_t fg, uint32_t fb,
                  uint32_t fa) {
    const auto r = static_cast<short>(fr), g = static_cast<short>(fg);
    const auto b = static_cast<short>(fb), a = static_cast<short>(fa);
    return Shader{mode, white, skipClear, _mm_set_epi16(a, b, g, r, a, b, g, r)};
}

// A span of texels that follow each other in the picture.
void shadeRun(uint8_t* d, const uint8_t* s, int count, const Shader& shade, uint32_t fr,
              uint32_t fg, uint32_t fb, uint32_t fa, const BlendFunc& blend) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        shade(d + i * 4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4)));
    }
    for (; i < count; ++i) {
        shadeTexel(d + i * 4, s + i * 4, fr, fg, fb, fa, shade.white, shade.skipClear, shade.mode,
                   blend);
    }
}

// A span whose texels `next()` finds one after the other.
template <class Next>
void shadeGathered(uint8_t* d, int count, Next next, const Shader& shade, uint32_t fr, uint32_t fg,
                   uint32_t fb, uint32_t fa, const BlendFunc& blend) {
    int i = 0;
    for (; i + 4 <= count; i += 4, d += 16) {
        const __m128i t0 = load32(next());
        const __m128i t1 = load32(next());
        const __m128i t2 = load32(next());
        const __m128i t3 = load32(next());
        shade(d, _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3)));
    }
    for (; i < count; ++i, d += 4) {
        shadeTexel(d, next(), fr, fg, fb, fa, shade.white, shade.skipClear, shade.mode, blend);
    }
}
#endif

// A span whose texel row does not change along it (the picture is not turned): the row is
// found once, and an unscaled span reads the picture's row straight through, opaque runs
// copied whole. Same texels and the same arithmetic as the general loop.
void texturedRow(uint8_t* d, int count, int64_t u, int64_t du, int64_t v, const Picture& pic,
                 uint32_t fr, uint32_t fg, uint32_t fb, uint32_t fa, bool white, bool skipClear,
                 Mode mode, const BlendFunc& blend) {
    const int texW = pic.width;
    int64_t ty = v >> 16;
    ty = pic.repeat ? wrapTexel(ty, pic.height) : std::clamp<int64_t>(ty, 0, pic.height - 1);
    const uint8_t* row = pic.rgba + static_cast<std::size_t>(ty) * texW * 4;
    const int64_t n = count - 1;
    const int64_t first = u >> 16, last = (u + du * n) >> 16;
    int64_t start = first;
    bool inside = std::min(first, last) >= 0 && std::max(first, last) < texW;
    if (!inside && pic.repeat && du == kOneTexel) {
        start = wrapTexel(first, texW);
        inside = start + n < texW;
    }
    if (inside && du == kOneTexel) {
        const uint8_t* s = row + start * 4;
        if (white && (mode == Mode::COPY || (mode == Mode::NORMAL && pic.opaque))) {
            std::memcpy(d, s, static_cast<std::size_t>(count) * 4);
            return;
        }
#if defined(__SSE2__)
        if (simdMode(mode)) {
            shadeRun(d, s, count, makeShader(mode, white, skipClear, fr, fg, fb, fa), fr, fg, fb,
                     fa, blend);
            return;
        }
#endif
        if (white && mode == Mode::NORMAL) {
            int i = 0;
            while (i < count) {
                int j = i;
                while (j < count && s[j * 4 + 3] == 255) {
                    ++j;
                }
                if (j > i) {
                    std::memcpy(d + i * 4, s + i * 4, static_cast<std::size_t>(j - i) * 4);
                    i = j;
                    continue;
                }
                if (s[i * 4 + 3] != 0) {
                    blendNormal(d + i * 4, s[i * 4], s[i * 4 + 1], s[i * 4 + 2], s[i * 4 + 3]);
                }
                ++i;
            }
            return;
        }
        for (int i = 0; i < count; ++i) {
            shadeTexel(d + i * 4, s + i * 4, fr, fg, fb, fa, white, skipClear, mode, blend);
        }
        return;
    }
    if (inside && white && (mode == Mode::COPY || (mode == Mode::NORMAL && pic.opaque))) {
        for (int i = 0; i < count; ++i, d += 4, u += du) {
            std::memcpy(d, row + (u >> 16) * 4, 4);
        }
        return;
    }
#if defined(__SSE2__)
    if (simdMode(mode)) {
        const Shader shade = makeShader(mode, white, skipClear, fr, fg, fb, fa);
        if (inside) {
            shadeGathered(
                d, count,
                [&] {
                    const uint8_t* s = row + (u >> 16) * 4;
                    u += du;
                    return s;
                },
                shade, fr, fg, fb, fa, blend);
        } else {
            shadeGathered(
                d, count,
                [&] {
                    int64_t tx = u >> 16;
                    tx = pic.repeat ? wrapTexel(tx, texW) : std::clamp<int64_t>(tx, 0, texW - 1);
                    u += du;
                    return row + tx * 4;
                },
                shade, fr, fg, fb, fa, blend);
        }
        return;
    }
#endif
    if (inside && white && mode == Mode::NORMAL) {
        for (int i = 0; i < count; ++i, d += 4, u += du) {
            const uint8_t* s = row + (u >> 16) * 4;
            if (s[3] == 255) {
                std::memcpy(d, s, 4);
            } else if (s[3] != 0) {
                blendNormal(d, s[0], s[1], s[2], s[3]);
            }
        }
        return;
    }
    if (inside) {
        for (int i = 0; i < count; ++i, d += 4, u += du) {
            shadeTexel(d, row + (u >> 16) * 4, fr, fg, fb, fa, white, skipClear, mode, blend);
        }
        return;
    }
    for (int i = 0; i < count; ++i, d += 4, u += du) {
        int64_t tx = u >> 16;
        tx = pic.repeat ? wrapTexel(tx, texW) : std::clamp<int64_t>(tx, 0, texW - 1);
        shadeTexel(d, row + tx * 4, fr, fg, fb, fa, white, skipClear, mode, blend);
    }
}

// The turned sprite's span, wholly inside the picture, under a plain normal blend. Its own copies
// of the picture's pointer and width: read through `pic`, they were reloaded after every store.
void spriteRow(uint8_t* d, int count, int64_t u, int64_t du, int64_t v, int64_t dv,
               const uint8_t* texels, int64_t texW) {
    for (uint8_t* end = d + static_cast<std::ptrdiff_t>(count) * 4; d != end;
         d += 4, u += du, v += dv) {
        const uint8_t* s = texels + ((v >> 16) * texW + (u >> 16)) * 4;
        const uint32_t a = s[3];
        if (a == 255) {
            std::memcpy(d, s, 4);
        } else if (a != 0) {
            blendNormal(d, s[0], s[1], s[2], a);
        }
    }
}

void drawTriangle(const Target& t, const Picture* pic, Mode mode, const BlendFunc& blend,
                  const float* p0, const float* p1, const float* p2, const Vertex& v0,
                  const Vertex& v1, const Vertex& v2) {
    float area = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
    if (!(std::fabs(area) > 1e-6f)) {
        return; // degenerate (or NaN)
    }
    const Vertex* va = &v0;
    const Vertex* vb = &v1;
    const Vertex* vc = &v2;
    if (area < 0) { // make the winding positive so the interior has e >= 0
        std::swap(p1, p2);
        std::swap(vb, vc);
        area = -area;
    }
    const float minXf = std::min({p0[0], p1[0], p2[0]});
    const float maxXf = std::max({p0[0], p1[0], p2[0]});
    const float minYf = std::min({p0[1], p1[1], p2[1]});
    const float maxYf = std::max({p0[1], p1[1], p2[1]});
    if (!(maxXf > t.clipX0 && minXf < t.clipX1 && maxYf > t.clipY0 && minYf < t.clipY1)) {
        return;
    }
    // Clamped before the casts: projected points near the eye can be huge.
    const float cx0 = static_cast<float>(t.clipX0), cx1 = static_cast<float>(t.clipX1);
    const float cy0 = static_cast<float>(t.clipY0), cy1 = static_cast<float>(t.clipY1);
    const int x0 = static_cast<int>(std::floor(std::clamp(minXf, cx0, cx1)));
    const int x1 = std::min(t.clipX1, static_cast<int>(std::ceil(std::clamp(maxXf, cx0, cx1))) + 1);
    const int y0 = static_cast<int>(std::floor(std::clamp(minYf, cy0, cy1)));
    const int y1 = std::min(t.clipY1, static_cast<int>(std::ceil(std::clamp(maxYf, cy0, cy1))) + 1);

    // Edge e0 faces p0 (edge p1 -> p2), e1 faces p1 (p2 -> p0), e2 faces p2 (p0 -> p1).
    // e_i(x, y) = A_i * x + B_i * y + C_i, positive inside.
    const float A0 = p1[1] - p2[1], B0 = p2[0] - p1[0];
    const float A1 = p2[1] - p0[1], B1 = p0[0] - p2[0];
    const float A2 = p0[1] - p1[1], B2 = p1[0] - p0[0];
    const float C0 = p1[0] * p2[1] - p1[1] * p2[0];
    const float C1 = p2[0] * p0[1] - p2[1] * p0[0];
    const float C2 = p0[0] * p1[1] - p0[1] * p1[0];
    // With positive winding in y-down pixels the rule reads on the reversed edges.
    const bool own0 = ownsEdge(p2[0], p2[1], p1[0], p1[1]);
    const bool own1 = ownsEdge(p0[0], p0[1], p2[0], p2[1]);
    const bool own2 = ownsEdge(p1[0], p1[1], p0[0], p0[1]);

    const float inv = 1.0f / area;
    // Attributes as a + dx * x + dy * y, from the barycentric weights (e_i / area).
    auto plane = [&](float a0, float a1, float a2, float& base, float& dx, float& dy) {
        dx = (A0 * a0 + A1 * a1 + A2 * a2) * inv;
        dy = (B0 * a0 + B1 * a1 + B2 * a2) * inv;
        base = (C0 * a0 + C1 * a1 + C2 * a2) * inv;
    };
    float uB = 0, uDx = 0, uDy = 0, vB = 0, vDx = 0, vDy = 0;
    int texW = 1, texH = 1;
    if (pic) {
        texW = pic->width;
        texH = pic->height;
        plane(va->u * texW, vb->u * texW, vc->u * texW, uB, uDx, uDy);
        plane(va->v * texH, vb->v * texH, vc->v * texH, vB, vDx, vDy);
    }
    const bool flat = va->color == vb->color && va->color == vc->color;
    float cB[4], cDx[4], cDy[4];
    const uint8_t* ca = &va->color.r;
    const uint8_t* cb = &vb->color.r;
    const uint8_t* cc = &vc->color.r;
    if (!flat) {
        for (int k = 0; k < 4; ++k) {
            plane(ca[k], cb[k], cc[k], cB[k], cDx[k], cDy[k]);
        }
    }
    const uint32_t fr = va->color.r, fg = va->color.g, fb = va->color.b, fa = va->color.a;
    const bool white = flat && fr == 255 && fg == 255 && fb == 255 && fa == 255;
    const bool skipClear = mode == Mode::NORMAL || mode == Mode::ADD_ALPHA;

    auto inside = [&](int x, float py) {
        const float px = x + 0.5f;
        const float e0 = A0 * px + B0 * py + C0;
        const float e1 = A1 * px + B1 * py + C1;
        const float e2 = A2 * px + B2 * py + C2;
        return (e0 > 0 || (e0 == 0 && own0)) && (e1 > 0 || (e1 == 0 && own1)) &&
               (e2 > 0 || (e2 == 0 && own2));
    };
    const float As[3] = {A0, A1, A2};
    const float Cs[3] = {C0, C1, C2};
    const bool owns[3] = {own0, own1, own2};
    const float Bs[3] = {B0, B1, B2};
    const float invAs[3] = {A0 != 0 ? 1 / A0 : 0, A1 != 0 ? 1 / A1 : 0, A2 != 0 ? 1 / A2 : 0};

    // Along a row each edge's exact test changes at most once: an edge with A > 0 fails left of
    // some pixel, one with A < 0 right of it, one with A == 0 holds for the whole row or for none
    // of it. That needs every product finite (no inf - inf), which points within 2^20 pixels
    // keep; then each end of the span is nudged with its own edges' tests alone. Farther points
    // take the full test at every step.
    constexpr float kNear = 1048576.0f;
    const bool near = std::max({std::fabs(p0[0]), std::fabs(p0[1]), std::fabs(p1[0]),
                                std::fabs(p1[1]), std::fabs(p2[0]), std::fabs(p2[1])}) <= kNear &&
                      std::min({t.clipX0, t.clipY0}) >= -static_cast<int>(kNear) &&
                      std::max({t.clipX1, t.clipY1}) <= static_cast<int>(kNear);
    // Two slots a side; a side with one edge gets a stand-in that always holds and bounds
    // nothing (A = B = 0, C = inf). A triangle has at most one edge with A == 0.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Edge {
        float a = 0, b = 0, c = kInf, inv = 1;
        bool own = true;
    };
    Edge left[2], right[2];
    int nLeft = 0, nRight = 0, level = -1;
    right[0].inv = right[1].inv = -1;
    for (int k = 0; k < 3; ++k) {
        const Edge edge{As[k], Bs[k], Cs[k], invAs[k], owns[k]};
        if (As[k] > 0) {
            left[nLeft++] = edge;
        } else if (As[k] < 0) {
            right[nRight++] = edge;
        } else {
            level = k;
        }
    }

#if defined(__SSE2__)
    const __m128 edgeA = _mm_setr_ps(left[0].a, left[1].a, right[0].a, right[1].a);
    const __m128 edgeB = _mm_setr_ps(left[0].b, left[1].b, right[0].b, right[1].b);
    const __m128 edgeC = _mm_setr_ps(left[0].c, left[1].c, right[0].c, right[1].c);
    const __m128 edgeInv = _mm_setr_ps(left[0].inv, left[1].inv, right[0].inv, right[1].inv);
    const __m128 edgeOwn = _mm_castsi128_ps(_mm_setr_epi32(-int{left[0].own}, -int{left[1].own},
                                                           -int{right[0].own}, -int{right[1].own}));
    const __m128 signBit = _mm_set1_ps(-0.0f);
#endif

    // Constant over the triangle.
    int64_t du = 0, dv = 0;
    if (pic) {
        du = fixedTexel(uDx);
        dv = fixedTexel(vDx);
    }
    int64_t dc[4] = {0, 0, 0, 0};
    if (!flat) {
        for (int k = 0; k < 4; ++k) {
            // A step past a whole channel per pixel saturates the next pixel already.
            dc[k] = fixedColour(cDx[k], -256.0f, 256.0f);
        }
    }

    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f;
        // The row's span: where each edge function is non-negative, solved for x, then
        // nudged with the exact test so shared edges agree between neighbours.
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
        int xs = 0, xe = 0;
        if (near) {
            if (level >= 0) {
                const float e = Bs[level] * py + Cs[level];
                if (!(e > 0 || (e == 0 && owns[level]))) {
                    continue;
                }
            }
#if defined(__SSE2__)
            // The four slots' tests side by side: the same operations lane by lane.
            const __m128 bpy = _mm_mul_ps(edgeB, _mm_set1_ps(py));
            float bound[4];
            _mm_storeu_ps(
                bound, _mm_sub_ps(_mm_mul_ps(_mm_xor_ps(_mm_add_ps(bpy, edgeC), signBit), edgeInv),
                                  _mm_set1_ps(0.5f)));
            // In the order of the full test: a NaN bound (0 * inf) is passed over there.
            lo = std::max(lo, bound[0]);
            lo = std::max(lo, bound[1]);
            hi = std::min(hi, bound[2]);
            hi = std::min(hi, bound[3]);
            if (lo > hi + 1) {
                continue;
            }
            xs = std::max(x0, static_cast<int>(std::ceil(lo)) - 1);
            xe = std::min(x1, static_cast<int>(std::floor(hi)) + 2); // exclusive
            // Bits 0, 1: the left edges hold at x; bits 2, 3: the right ones.
            auto holds = [&](int x) {
                const __m128 e =
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(edgeA, _mm_set1_ps(x + 0.5f)), bpy), edgeC);
                const __m128 zero = _mm_setzero_ps();
                return _mm_movemask_ps(
                    _mm_or_ps(_mm_cmpgt_ps(e, zero), _mm_and_ps(_mm_cmpeq_ps(e, zero), edgeOwn)));
            };
            int held = xs < xe ? holds(xs) : 0;
            while (xs < xe && (held & 3) != 3) {
                ++xs;
                held = xs < xe ? holds(xs) : 0;
            }
            if (xs >= xe || (held & 12) != 12) {
                continue; // every pixel right of xs fails that edge too
            }
            // The left edges hold from xs on.
            while (xe > xs + 1 && (holds(xe - 1) & 12) != 12) {
                --xe;
            }
#else
            // B * py as the exact test computes it, so e = A * px + bpy + c is that test.
            const float bpyL0 = left[0].b * py, bpyL1 = left[1].b * py;
            const float bpyR0 = right[0].b * py, bpyR1 = right[1].b * py;
            // In the order of the full test: a NaN bound (0 * inf) is passed over there.
            lo = std::max(lo, -(bpyL0 + left[0].c) * left[0].inv - 0.5f);
            lo = std::max(lo, -(bpyL1 + left[1].c) * left[1].inv - 0.5f);
            hi = std::min(hi, -(bpyR0 + right[0].c) * right[0].inv - 0.5f);
            hi = std::min(hi, -(bpyR1 + right[1].c) * right[1].inv - 0.5f);
            if (lo > hi + 1) {
                continue;
            }
            xs = std::max(x0, static_cast<int>(std::ceil(lo)) - 1);
            xe = std::min(x1, static_cast<int>(std::floor(hi)) + 2); // exclusive
            auto holds = [](const Edge& edge, float bpy, int x) {
                const float e = edge.a * (x + 0.5f) + bpy + edge.c;
                return e > 0 || (e == 0 && edge.own);
            };
            while (xs < xe && !(holds(left[0], bpyL0, xs) && holds(left[1], bpyL1, xs))) {
                ++xs;
            }
            if (xs >= xe || !(holds(right[0], bpyR0, xs) && holds(right[1], bpyR1, xs))) {
                continue; // every pixel right of xs fails that edge too
            }
            // The left edges hold from xs on.
            while (xe > xs + 1 &&
                   !(holds(right[0], bpyR0, xe - 1) && holds(right[1], bpyR1, xe - 1))) {
                --xe;
            }
#endif
        } else {
            bool empty = false;
            const float Es[3] = {B0 * py + C0, B1 * py + C1, B2 * py + C2};
            for (int k = 0; k < 3; ++k) {
                if (As[k] > 0) {
                    lo = std::max(lo, -Es[k] * invAs[k] - 0.5f);
                } else if (As[k] < 0) {
                    hi = std::min(hi, -Es[k] * invAs[k] - 0.5f);
                } else if (Es[k] < 0) {
                    empty = true;
                }
            }
            if (empty || lo > hi + 1) {
                continue;
            }
            xs = std::max(x0, static_cast<int>(std::ceil(lo)) - 1);
            xe = std::min(x1, static_cast<int>(std::floor(hi)) + 2); // exclusive
            while (xs < xe && !inside(xs, py)) {
                ++xs;
            }
            while (xe > xs && !inside(xe - 1, py)) {
                --xe;
            }
            if (xs >= xe) {
                continue;
            }
        }
        const float pxs = xs + 0.5f;
        uint8_t* d = t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch + xs * 4;
        int64_t u = 0, v = 0;
        if (pic) {
            u = fixedTexel(uB + uDx * pxs + uDy * py);
            v = fixedTexel(vB + vDx * pxs + vDy * py);
        }
        int64_t c[4] = {0, 0, 0, 0};
        bool colourInRange = true; // affine along the row: both ends in 0..255 keep it inside
        if (!flat) {
            const int64_t n = xe - xs - 1;
            for (int k = 0; k < 4; ++k) {
                c[k] = fixedColour(cB[k] + cDx[k] * pxs + cDy[k] * py, 0.0f, 255.0f);
                const int64_t end = c[k] + dc[k] * n;
                colourInRange = colourInRange && end >= 0 && (end >> 16) <= 255;
            }
        }
        if (pic && flat && dv == 0 && t.fastPaths) {
            texturedRow(d, xe - xs, u, du, v, *pic, fr, fg, fb, fa, white, skipClear, mode, blend);
            continue;
        }
#if defined(__SSE2__)
        if (flat && t.fastPaths && simdMode(mode) && !(pic && white && mode == Mode::NORMAL)) {
            const int count = xe - xs;
            const Shader shade = makeShader(mode, white || !pic, skipClear, fr, fg, fb, fa);
            if (!pic) {
                // A flat colour is a white texel tinted; for four at a time, the colour itself.
                const uint8_t colour[4] = {static_cast<uint8_t>(fr), static_cast<uint8_t>(fg),
                                           static_cast<uint8_t>(fb), static_cast<uint8_t>(fa)};
                shadeGathered(
                    d, count, [&] { return colour; }, shade, fr, fg, fb, fa, blend);
                continue;
            }
            const int64_t n = count - 1;
            const int64_t uEnd = u + du * n, vEnd = v + dv * n;
            if (std::min(u, uEnd) >= 0 && std::min(v, vEnd) >= 0 &&
                (std::max(u, uEnd) >> 16) < texW && (std::max(v, vEnd) >> 16) < texH) {
                const uint8_t* texels = pic->rgba;
                shadeGathered(
                    d, count,
                    [&] {
                        const uint8_t* s = texels + (static_cast<std::size_t>(v >> 16) * texW +
                                                     static_cast<std::size_t>(u >> 16)) *
                                                        4;
                        u += du;
                        v += dv;
                        return s;
                    },
                    shade, fr, fg, fb, fa, blend);
            } else {
                shadeGathered(
                    d, count,
                    [&] {
                        int64_t tx = u >> 16, ty = v >> 16;
                        if (pic->repeat) {
                            tx = wrapTexel(tx, texW);
                            ty = wrapTexel(ty, texH);
                        } else {
                            tx = std::clamp<int64_t>(tx, 0, texW - 1);
                            ty = std::clamp<int64_t>(ty, 0, texH - 1);
                        }
                        u += du;
                        v += dv;
                        return pic->rgba + (static_cast<std::size_t>(ty) * texW + tx) * 4;
                    },
                    shade, fr, fg, fb, fa, blend);
            }
            continue;
        }
#endif
        if (pic && white && mode == Mode::NORMAL && !pic->repeat) {
            // The common sprite: plain picture, normal blend. Texture coordinates are affine
            // along the row, so checking both ends keeps the whole span inside the picture.
            const int64_t n = xe - xs - 1;
            const int64_t uEnd = u + du * n, vEnd = v + dv * n;
            if (std::min(u, uEnd) >= 0 && std::min(v, vEnd) >= 0 &&
                (std::max(u, uEnd) >> 16) < texW && (std::max(v, vEnd) >> 16) < texH) {
                if (t.fastPaths) {
                    spriteRow(d, xe - xs, u, du, v, dv, pic->rgba, texW);
                    continue;
                }
                for (int x = xs; x < xe; ++x, d += 4, u += du, v += dv) {
                    const uint8_t* src = pic->rgba + (static_cast<std::size_t>(v >> 16) * texW +
                                                      static_cast<uint32_t>(u >> 16)) *
                                                         4;
                    const uint32_t a = src[3];
                    if (a == 255) {
                        std::memcpy(d, src, 4);
                    } else if (a != 0) {
                        blendPixel(d, src[0], src[1], src[2], a, Mode::NORMAL, blend);
                    }
                }
                continue;
            }
        }
        for (int x = xs; x < xe; ++x, d += 4, u += du, v += dv) {
            uint32_t r = fr, g = fg, b = fb, a = fa;
            if (!flat) {
                if (colourInRange) {
                    r = static_cast<uint32_t>(c[0] >> 16);
                    g = static_cast<uint32_t>(c[1] >> 16);
                    b = static_cast<uint32_t>(c[2] >> 16);
                    a = static_cast<uint32_t>(c[3] >> 16);
                } else {
                    r = static_cast<uint32_t>(std::clamp<int64_t>(c[0] >> 16, 0, 255));
                    g = static_cast<uint32_t>(std::clamp<int64_t>(c[1] >> 16, 0, 255));
                    b = static_cast<uint32_t>(std::clamp<int64_t>(c[2] >> 16, 0, 255));
                    a = static_cast<uint32_t>(std::clamp<int64_t>(c[3] >> 16, 0, 255));
                }
                for (int k = 0; k < 4; ++k) {
                    c[k] += dc[k];
                }
            }
            if (pic) {
                int64_t tx = u >> 16;
                int64_t ty = v >> 16;
                if (pic->repeat) {
                    tx %= texW;
                    ty %= texH;
                    tx += tx < 0 ? texW : 0;
                    ty += ty < 0 ? texH : 0;
                } else {
                    tx = std::clamp<int64_t>(tx, 0, texW - 1);
                    ty = std::clamp<int64_t>(ty, 0, texH - 1);
                }
                const uint8_t* s = pic->rgba + (static_cast<std::size_t>(ty) * texW + tx) * 4;
                if (white && mode == Mode::NORMAL && s[3] == 255) {
                    std::memcpy(d, s, 4); // opaque texel over anything: a plain copy
                    continue;
                }
                if (white) {
                    r = s[0];
                    g = s[1];
                    b = s[2];
                    a = s[3];
                } else {
                    a = mul255(s[3], a);
                    r = mul255(s[0], r);
                    g = mul255(s[1], g);
                    b = mul255(s[2], b);
                }
            }
            if (a == 0 && skipClear) {
                continue;
            }
            if (a == 255 && mode == Mode::NORMAL) {
                d[0] = static_cast<uint8_t>(r);
                d[1] = static_cast<uint8_t>(g);
                d[2] = static_cast<uint8_t>(b);
                d[3] = 255;
                continue;
            }
            blendPixel(d, r, g, b, a, mode, blend);
        }
    }
}

} // namespace

void drawTriangles(const Target& target, const Picture* picture, const BlendFunc& blend,
                   const float* xy, const Vertex* vertices, const uint32_t* indices,
                   std::size_t indexCount) {
    if (!target.pixels ||
        (picture && (!picture->rgba || picture->width <= 0 || picture->height <= 0))) {
        return;
    }
    const Mode mode = modeOf(blend);
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        drawTriangle(target, picture, mode, blend, xy + 2 * a, xy + 2 * b, xy + 2 * c, vertices[a],
                     vertices[b], vertices[c]);
    }
}

} // namespace raster
} // namespace engine
