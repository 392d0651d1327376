/*
 * Draws small models with Sprite3D::visit into the fixture's renderer and examines the recorded
 * commands, indices and vertices instead of pixels. A test places a sprite straight ahead of the
 * eye, visits it and reads the result through triangles(), which keeps drawing order. A test that
 * visits again calls renderer.clear() first, otherwise the earlier geometry would be counted too.
 * The checks cover projection, culling, far-to-near order, vertex lighting, outline shells and the
 * handling of light pictures.
 */
#include "Sprite3DFixture.h"

#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"
#include "scene/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Color4B;
using engine::Mat4;
using engine::Renderer;
using engine::Sprite3D;
using engine::Sprite3DOutline;
using engine::Vec3;
using engine::Vertex;

namespace {

class Sprite3DTest : public Sprite3DFixture {
protected:
    // The cube spans -50 to 50 on each axis. Its position shares x and y with the eye, so an
    // unturned cube shows a single face.
    Sprite3D* cube() {
        Sprite3D* sprite = Sprite3D::create(model("cube.c3b", cubeModel()));
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(540, 960);
        return sprite;
    }

    /// Triangles drawn, in order, as their three vertices.
    std::vector<std::vector<Vertex>> triangles() const {
        // Follows each command's range in the shared index list and looks up the vertices. The
        // result holds copies, so tests can keep it past renderer.clear() and compare one visit
        // with the next.
        std::vector<std::vector<Vertex>> out;
        const auto& indices = renderer.indices();
        for (const Renderer::Command& command : renderer.commands()) {
            // Written as i + 2 < count so that an empty command does no work; count - 2 would wrap
            // around, being unsigned. Six indices give i = 0 and 3.
            for (std::size_t i = 0; i + 2 < command.indexCount; i += 3) {
                std::vector<Vertex> corners;
                for (std::size_t k = 0; k < 3; ++k) {
                    corners.push_back(renderer.vertices()[indices[command.firstIndex + i + k]]);
                }
                out.push_back(corners);
            }
        }
        return out;
    }

    // Mean projected z of the corners; a larger value lies farther from the eye.
    static float depth(const std::vector<Vertex>& t) { return (t[0].z + t[1].z + t[2].z) / 3; }

    /// A one-pixel PNG.
    static void savePixel(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
        // The surface uses these bytes in place without copying them, so the array must outlive
        // it; it is freed before the function returns. The pitch of 4 is one pixel of four bytes.
        uint8_t rgba[4] = {r, g, b, 255};
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(rgba, 1, 1, 32, 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
    }
};

// Checks the drawn triangles against two separate calculations: the eight corners projected
// through the matrices, and the number of faces toward the eye found from normals in world space.
TEST_F(Sprite3DTest, CubeCornersLandWhereTheProjectionSaysAndOnlyFacesTowardTheEyeAreDrawn) {
    Sprite3D* sprite = cube();
    sprite->setRotation3D(Vec3(30, 45, 0));
    sprite->setScale(2);
    sprite->visit(renderer);

    // The sprite has no parent, so its transform to the parent is already the model-to-world
    // matrix.
    const Mat4 world = sprite->getNodeToParentTransform();
    const Mat4 designFromModel = renderer.getViewProjection() * world;
    std::vector<Vec3> corners;
    for (float x : {-50.f, 50.f}) {
        for (float y : {-50.f, 50.f}) {
            for (float z : {-50.f, 50.f}) {
                corners.push_back(Renderer::projectPoint(designFromModel, Vec3(x, y, z)));
            }
        }
    }
    const auto drawn = triangles();
    for (const auto& triangle : drawn) {
        for (const Vertex& v : triangle) {
            bool onCorner = false;
            for (const Vec3& c : corners) {
                onCorner |= std::fabs(v.x - c.x) < 1e-2f && std::fabs(v.y - c.y) < 1e-2f &&
                            std::fabs(v.z - c.z) < 1e-5f;
            }
            EXPECT_TRUE(onCorner) << v.x << ", " << v.y << ", " << v.z;
        }
    }
    // Faces seen from the eye, worked out in the world: normal toward the eye.
    const float zEye = engine::Director::getInstance()->getZEye();
    const Vec3 eye(540, 960, zEye);
    const Vec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    int facing = 0;
    for (const Vec3& n : normals) {
        // n * 50 is the centre of a face. Subtracting it from the transformed n * 51 cancels the
        // translation and leaves the turned normal. Its dot product with the direction to the eye
        // is positive for a visible face; that direction is taken per face because the view is in
        // perspective.
        const Vec3 centre = world.transformPoint(n * 50);
        const Vec3 outward = world.transformPoint(n * 51) - centre;
        facing += outward.dot(eye - centre) > 0 ? 1 : 0;
    }
    EXPECT_EQ(facing, 3);
    // Three visible faces of two triangles each give 6.
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(facing * 2));
}

// File order is the reverse of the expected drawing order, so the test passes only if the
// triangles are sorted. Both triangles of a square start at its left corner, at -80 for the far
// square and -50 for the near one, so a limit 60 left of the centre tells them apart.
TEST_F(Sprite3DTest, TrianglesComeFarToNear) {
    // Two squares facing the eye, the near one listed first.
    const std::string squares = R"({"version":1,"meshes":[{"positions":[
        -50,-50,50, 50,-50,50, 50,50,50, -50,50,50,
        -80,-80,-50, 80,-80,-50, 80,80,-50, -80,80,-50],
        "indices":[0,1,2, 0,2,3, 4,5,6, 4,6,7]}]})";
    Sprite3D* sprite = Sprite3D::create(model("squares.c3b", squares));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(540, 960);
    sprite->visit(renderer);
    const auto drawn = triangles();
    ASSERT_EQ(drawn.size(), 4u);
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        // Equal depths are allowed because the two triangles of a square facing the eye can tie.
        EXPECT_GE(depth(drawn[i - 1]), depth(drawn[i]));
    }
    // The far square is the larger one: its corners are drawn first.
    EXPECT_LT(drawn[0][0].x, 540 - 60);
    EXPECT_GT(drawn[3][1].x, 540 - 60);
}

TEST_F(Sprite3DTest, MeshesOfDifferentPicturesInterleaveByDepth) {
    // Mesh "a" has a far and a near square, mesh "b" one between them.
    auto square = [](int z, int half) {
        std::string out;
        for (int corner : {0, 1, 2, 3}) {
            // Corners run (-,-), (+,-), (+,+), (-,+), which together with the indices 0,1,2 and
            // 0,2,3 turns the square toward positive z, the eye's side. In the other direction it
            // would be culled.
            const int x = corner == 1 || corner == 2 ? half : -half;
            const int y = corner >= 2 ? half : -half;
            // Commas go only between the numbers of one square; the caller adds those between
            // squares. square(0, 60) gives -60,-60,0,60,-60,0,60,60,0,-60,60,0.
            out += (out.empty() ? "" : ",") + std::to_string(x) + "," + std::to_string(y) + "," +
                   std::to_string(z);
        }
        return out;
    };
    // The pictures must exist before the model that names them is created.
    savePixel(folder.file("a.png"), 255, 0, 0);
    savePixel(folder.file("b.png"), 0, 255, 0);
    const std::string text = R"({"version":1,"meshes":[
        {"name":"a","texture":"a.png","positions":[)" +
                             square(-60, 90) + "," + square(60, 30) +
                             R"(],"indices":[0,1,2,0,2,3,4,5,6,4,6,7]},
        {"name":"b","texture":"b.png","positions":[)" +
                             square(0, 60) + R"(],"indices":[0,1,2,0,2,3]}]})";
    Sprite3D* sprite = Sprite3D::create(model("layers.c3b", text));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(540, 960);
    sprite->visit(renderer);
    const auto& commands = renderer.commands();
    // Mesh a is split into two runs because b lies between its squares: far a, b, near a, with one
    // square of six indices in each. Grouping by picture would give two commands and the wrong
    // depth order.
    ASSERT_EQ(commands.size(), 3u);
    ASSERT_NE(commands[0].texture, nullptr);
    ASSERT_NE(commands[1].texture, nullptr);
    EXPECT_NE(commands[0].texture, commands[1].texture);
    EXPECT_EQ(commands[2].texture, commands[0].texture);
    for (const auto& command : commands) {
        EXPECT_EQ(command.indexCount, 6u);
    }
    const auto drawn = triangles();
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_GE(depth(drawn[i - 1]), depth(drawn[i]));
    }
    // setTexture puts one picture on every mesh: one run.
    sprite->setTexture(commands[1].texture);
    // commands refers to the renderer's own list, so the texture had to be read from it before
    // this call.
    renderer.clear();
    sprite->visit(renderer);
    EXPECT_EQ(renderer.commands().size(), 1u);
}

TEST_F(Sprite3DTest, FacesTurnedAwayAreCulledAlsoUnderAMirroringScale) {
    Sprite3D* sprite = cube();
    sprite->visit(renderer);
    const auto front = triangles();
    // Straight ahead of the eye only the +z face shows.
    ASSERT_EQ(front.size(), 2u);
    // Depth of the cube's centre, which separates the near face at z = 50 from the far one at z =
    // -50.
    const float centreDepth = renderer.project(Vec3(540, 960, 0)).z;
    EXPECT_LT(depth(front[0]), centreDepth);

    renderer.clear();
    // A negative scale on one axis reverses the winding of every triangle. Culling by winding
    // alone would then keep the faces turned away and drop the near one.
    sprite->setScaleX(-1);
    sprite->visit(renderer);
    const auto mirrored = triangles();
    ASSERT_EQ(mirrored.size(), 2u);
    EXPECT_LT(depth(mirrored[0]), centreDepth) << "the far face was drawn";

    renderer.clear();
    sprite->setScaleX(1);
    // After half a turn the face that was at the back looks at the eye, and it must now be the one
    // drawn.
    sprite->setRotation3D(Vec3(0, 180, 0));
    sprite->visit(renderer);
    ASSERT_EQ(triangles().size(), 2u);
    EXPECT_LT(depth(triangles()[0]), centreDepth);
}

TEST_F(Sprite3DTest, LightingShadesFacesAndOpacityGoesIntoTheVertices) {
    Sprite3D* sprite = cube();
    sprite->setRotation3D(Vec3(30, 45, 0));
    sprite->setOpacity(128);
    sprite->visit(renderer);
    int darkest = 255, brightest = 0;
    for (const auto& triangle : triangles()) {
        // Opacity arrives as the alpha of each vertex.
        EXPECT_EQ(triangle[0].color.a, 128);
        darkest = std::min<int>(darkest, triangle[0].color.r);
        brightest = std::max<int>(brightest, triangle[0].color.r);
    }
    EXPECT_GT(brightest - darkest, 20) << "all faces lit alike";
    // The highlight adds to the vertex colours, so a face already at 255 could not get brighter.
    EXPECT_LT(brightest, 255) << "no head room left for the highlight";
}

TEST_F(Sprite3DTest, TheHighlightBrightensAndMovesWithTheOffset) {
    Sprite3D* sprite = cube();
    sprite->setRotation3D(Vec3(30, 45, 0));
    sprite->visit(renderer);
    const auto plain = triangles();
    // One total over all colour channels lets whole visits be compared. The cube does not move
    // between visits, so a different total comes from the light.
    auto sum = [](const std::vector<std::vector<Vertex>>& all) {
        long total = 0;
        for (const auto& t : all) {
            for (const Vertex& v : t) {
                total += v.color.r + v.color.g + v.color.b;
            }
        }
        return total;
    };

    sprite->setLightColor(engine::Color4F(1, 1, 0.5f, 1));
    renderer.clear();
    sprite->visit(renderer);
    const auto lit = triangles();
    EXPECT_GT(sum(lit), sum(plain));

    sprite->setLightOffset(engine::Vec2(0.5f, 0.25f));
    renderer.clear();
    sprite->visit(renderer);
    // Only a difference is asked for, since moving the highlight may raise or lower the total.
    EXPECT_NE(sum(triangles()), sum(lit)) << "the highlight did not move";

    // A light picture shapes it: a black one adds nothing.
    std::vector<uint8_t> black(4 * 4 * 4, 0);
    // Sets every fourth byte, the alpha, so the picture is opaque black and not transparent.
    for (std::size_t i = 3; i < black.size(); i += 4) {
        black[i] = 255;
    }
    sprite->setLightTexture(engine::Texture2D::createWithPixels(4, 4, black));
    renderer.clear();
    sprite->visit(renderer);
    // Equal to the first visit although the light colour and offset are still set: the black
    // picture cancels the highlight completely.
    EXPECT_EQ(sum(triangles()), sum(plain));
}

TEST_F(Sprite3DTest, OutlineShellsDrawBeforeTheModelInEffectOrder) {
    Sprite3D* sprite = cube();
    // Gives the model a picture, so its command can be told from those of the shells, which have
    // none.
    sprite->setTexture(engine::Texture2D::createWithPixels(1, 1, {255, 255, 255, 255}));
    Sprite3DOutline* red = Sprite3DOutline::create();
    red->setOutlineColor(Vec3(1, 0, 0));
    red->setOutlineWidth(0.05f);
    Sprite3DOutline* blue = Sprite3DOutline::create();
    blue->setOutlineColor(Vec3(0, 0, 1));
    blue->setOutlineWidth(0.02f);
    // Added in reverse on purpose: the second argument decides the order, so blue with 1 comes
    // before red with 2, both in getEffect and in drawing.
    sprite->addEffect(red, 2);
    sprite->addEffect(blue, 1);
    ASSERT_EQ(sprite->getEffectCount(), 2u);
    EXPECT_EQ(sprite->getEffect(0), blue);

    sprite->visit(renderer);
    const auto drawn = triangles();
    // Each shell: the five faces turned away from the eye; then the model's front face.
    ASSERT_EQ(drawn.size(), 10u + 10u + 2u);
    // Triangles 0 to 9 are the blue shell, 10 to 19 the red one, and 20 and 21 the model's front
    // face. With the model drawn last, only the part of a shell that reaches past it stays
    // visible.
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(drawn[i][0].color, Color4B(0, 0, 255, 255)) << i;
        EXPECT_EQ(drawn[10 + i][0].color, Color4B(255, 0, 0, 255)) << i;
    }
    const auto& commands = renderer.commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().texture, nullptr);
    EXPECT_EQ(commands.back().texture, sprite->getTexture());
    // The wider shell reaches past the model's face.
    float shellRight = 0, modelRight = 0;
    // This range is the red shell, the wider of the two at 0.05.
    for (std::size_t i = 10; i < 20; ++i) {
        for (const Vertex& v : drawn[i]) {
            shellRight = std::max(shellRight, v.x);
        }
    }
    for (const Vertex& v : drawn[20]) {
        modelRight = std::max(modelRight, v.x);
    }
    EXPECT_GT(shellRight, modelRight);

    EXPECT_TRUE(sprite->eraseEffect(blue));
    // The effect is already gone, so erasing it again reports false and changes nothing.
    EXPECT_FALSE(sprite->eraseEffect(blue));
    renderer.clear();
    sprite->visit(renderer);
    EXPECT_EQ(triangles().size(), 10u + 2u);
}

// The write counter rises only when a value really changes: 2 after creation, still 2 after
// repeating the defaults, 3 after the first black and 4 after the first 0.02.
TEST_F(Sprite3DTest, SettingTheSameOutlineColourOrWidthWritesNothing) {
    Sprite3DOutline* outline = Sprite3DOutline::create();
    EXPECT_EQ(outline->getParameterWrites(), 2u); // colour and width at creation
    outline->setOutlineColor(Vec3(1, 1, 1));      // the default white
    outline->setOutlineWidth(1);
    EXPECT_EQ(outline->getParameterWrites(), 2u);
    outline->setOutlineColor(Vec3(0, 0, 0));
    outline->setOutlineColor(Vec3(0, 0, 0));
    EXPECT_EQ(outline->getParameterWrites(), 3u);
    outline->setOutlineWidth(0.02f);
    outline->setOutlineWidth(0.02f);
    EXPECT_EQ(outline->getParameterWrites(), 4u);
}

TEST_F(Sprite3DTest, AModelPartlyBehindTheEyeDropsThoseTrianglesOnly) {
    Sprite3D* sprite = cube();
    sprite->setScale(40); // 4000 across: corners reach behind the eye
    sprite->setRotation3D(Vec3(20, 30, 0));
    sprite->visit(renderer);
    for (const auto& triangle : triangles()) {
        for (const Vertex& v : triangle) {
            // A point level with the eye has no finite projection, because the perspective
            // division is then by zero. If such a triangle were drawn, its infinite or NaN
            // coordinates would fail here.
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        }
    }
}

} // namespace

TEST_F(Sprite3DTest, ALightPictureByNameIsSampledSmoothlyAndRepeated) {
    Sprite3D* sprite = cube();
    const std::string file = folder.file("light.png");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(surface, file.c_str()), 0);
    // The picture is on disk by now, so the sprite has to load it from the file name alone.
    SDL_FreeSurface(surface);

    ASSERT_TRUE(sprite->setLightTexture(file));
    ASSERT_NE(sprite->getLightTexture(), nullptr);
    const engine::Texture2D::TexParams& params = sprite->getLightTexture()->getTexParameters();
    EXPECT_EQ(params.minFilter, engine::Texture2D::Filter::LINEAR);
    EXPECT_EQ(params.magFilter, engine::Texture2D::Filter::LINEAR);
    // Repeating lets a light offset that runs past the picture's edge wrap around to the other
    // side.
    EXPECT_EQ(params.wrapS, engine::Texture2D::Wrap::REPEAT);
    EXPECT_EQ(params.wrapT, engine::Texture2D::Wrap::REPEAT);

    // A missing picture keeps the one there.
    engine::Texture2D* before = sprite->getLightTexture();
    EXPECT_FALSE(sprite->setLightTexture(folder.file("none.png")));
    // The same pointer as before: the failed load must not clear or replace the light picture in
    // use.
    EXPECT_EQ(sprite->getLightTexture(), before);
}
