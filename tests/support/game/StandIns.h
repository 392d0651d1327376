#pragma once

#include <string>

// Stand-in files for battle tests that build planes and bullets without the shipped assets.
namespace standins {

/// A 2 x 2 white PNG.
inline std::string picture() {
    static const char bytes[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00"
        "\x00\x02\x00\x00\x00\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00"
        "\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x05\x0c\x30\x06\x00\x8f\x82\x0f"
        "\xf1\x3c\xa5\x56\x51\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    return std::string(bytes, sizeof bytes - 1);
}

/// A model of one triangle, no clip.
constexpr const char* kModel =
    R"({"version":1,"meshes":[{"positions":[0,0,0, 10,0,0, 0,10,0],"indices":[0,1,2]}]})";

} // namespace standins
