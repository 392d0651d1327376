/*
 * Checks that a sprite which was already drawn gives, after a change, exactly the output of a new
 * sprite with the same change. make() builds a complete subject on a chosen renderer, draw()
 * clears that renderer and copies out what a visit adds, and a table of named changes drives the
 * test. A case draws the first subject twice unchanged, changes it and draws again, then builds a
 * second subject on another renderer, changes it before its first draw and compares the two
 * frames.
 */
#include "Sprite3DFixture.h"

#include "actions/Animate3D.h"
#include "scene/Animation3D.h"
#include "scene/Node.h"
#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"
#include "scene/Texture2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Mat4;
using engine::Node;
using engine::Renderer;
using engine::Sprite3D;
using engine::Texture2D;
using engine::Vec2;
using engine::Vec3;
using engine::Vertex;

namespace {

// The cube hung on a child node that a two-second clip turns and slides.
std::string animatedCube() {
    // Builds on cubeModel() by editing its text: the head is swapped for one that adds two nodes
    // and ties the cube to "body", and the clip is appended at the end.
    std::string text = cubeModel();
    const std::string head = R"({"version":1,"meshes":[{"name":"cube",)";
    // The replacement below cuts off head.size() characters unseen, so the text has to begin with
    // exactly this head or the JSON would be cut in the wrong place.
    EXPECT_EQ(text.compare(0, head.size(), head), 0);
    text.replace(0, head.size(),
                 R"({"version":1,"nodes":[{"name":"root"},{"name":"body","parent":"root"}],)"
                 R"("meshes":[{"name":"cube","node":"body",)");
    // Without it the root object is open again and can take one more member; the appended text
    // closes it.
    text.pop_back(); // the closing brace
    return text + R"(,"animations":[{"duration":2,"tracks":[{"node":"body",)"
                  R"("rotation":[[0,0,0,0],[2,0,90,40]],"translation":[[0,0,0,0],[2,30,0,0]]}]}]})";
}

/// A 4 x 4 light picture, brighter toward one corner (or the other when `flipped`).
std::vector<uint8_t> lightPixels(bool flipped) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // x + y runs from 0 to 6, so the level stays within 0 to 240 and fits a byte. Pixel
            // (0, 0) is 0 normally and 240 when flipped.
            const auto level = static_cast<uint8_t>((flipped ? 6 - x - y : x + y) * 40);
            rgba.insert(rgba.end(), {level, level, level, 255});
        }
    }
    return rgba;
}

/// One sprite as a frame sees it: under a parent, with an outline, a highlight and a clip.
struct Subject {
    // draw() visits this node and not the sprite, so the parent's position and colour take part in
    // the result.
    Node* holder = nullptr;
    Sprite3D* sprite = nullptr;
    engine::Sprite3DOutline* outline = nullptr;
    engine::Animate3D* animate = nullptr;
    Texture2D* light = nullptr;
    Renderer* renderer = nullptr;
};

/// What a frame added to its renderer.
struct Frame {
    // These are copies, because the first frame is still compared after draw() has cleared the
    // renderer for the next one.
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // One entry per draw command, in order, so a different number of commands also makes two
    // frames differ.
    std::vector<Texture2D*> textures;
};

// Floats are compared exactly on purpose: reused and freshly computed values should come from the
// same arithmetic, and a tolerance could hide a slightly stale vertex.
bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v && a.color == b.color;
}

// The sizes are compared first, since the loop below indexes both vertex lists with the same i.
bool sameFrame(const Frame& a, const Frame& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices ||
        a.textures != b.textures) {
        return false;
    }
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        if (!sameVertex(a.vertices[i], b.vertices[i])) {
            return false;
        }
    }
    return true;
}

// The change receives a whole Subject, so one function can be applied both to the drawn sprite and
// to the fresh one.
struct CacheCase {
    const char* name;
    std::function<void(Subject&)> change;
};

class Sprite3DCacheTest : public Sprite3DFixture {
protected:
    void SetUp() override {
        Sprite3DFixture::SetUp();
        path = model("animated.c3b", animatedCube());
        // Shared by the subjects of a test because sameFrame() compares texture pointers: two
        // skins with equal pixels would count as different frames.
        skin = Texture2D::createWithPixels(1, 1, {200, 200, 200, 255});
    }

    // Uses fixed values throughout, so two subjects made on different renderers with the same view
    // draw alike until one is changed.
    Subject make(Renderer& target) {
        Subject s;
        s.renderer = &target;
        s.holder = Node::create();
        s.holder->setPosition(40, -30);
        s.sprite = Sprite3D::create(path);
        EXPECT_NE(s.sprite, nullptr);
        s.sprite->setTexture(skin);
        s.sprite->setPosition(500, 990);
        s.sprite->setRotation3D(Vec3(30, 45, 0));
        s.holder->addChild(s.sprite);
        s.outline = engine::Sprite3DOutline::create();
        s.outline->setOutlineWidth(0.03f);
        s.outline->setOutlineColor(Vec3(0, 0, 1));
        s.sprite->addEffect(s.outline, 1);
        // Each subject gets its own light picture because one case repaints it in place; with a
        // shared one the repaint would reach other subjects too.
        s.light = Texture2D::createWithPixels(4, 4, lightPixels(false));
        s.sprite->setLightTexture(s.light);
        s.sprite->setLightColor(engine::Color4F(1, 1, 0.5f, 1));
        s.sprite->setLightOffset(Vec2(0.1f, 0.2f));
        s.animate = engine::Animate3D::create(engine::Animation3D::create(path));
        EXPECT_NE(s.animate, nullptr);
        // The action is driven by hand and not through runAction(), so no time passes between two
        // draws. update() takes a fraction of the clip: 0.25 of 2 s is 0.5 s, where the node is
        // turned by (0, 22.5, 10) and slid to x = 7.5.
        s.animate->startWithTarget(s.sprite);
        s.animate->update(0.25f);
        return s;
    }

    static Frame draw(Subject& s) {
        s.renderer->clear();
        s.holder->visit(*s.renderer);
        return {s.renderer->vertices(), s.renderer->indices(), textures(*s.renderer)};
    }

    static std::vector<Texture2D*> textures(const Renderer& r) {
        std::vector<Texture2D*> out;
        for (const Renderer::Command& command : r.commands()) {
            out.push_back(command.texture);
        }
        return out;
    }

    std::string path;
    Texture2D* skin = nullptr;
};

// Each change after a drawn frame must show in the next one exactly as a sprite drawn afresh
// with that change: nothing of the last frame may be kept that the change touches.
TEST_F(Sprite3DCacheTest, AChangeAfterADrawnFrameDrawsLikeAFreshSprite) {
    const Mat4 viewProjection = renderer.getViewProjection();
    // The changes set absolute values and do not step from the present state, so a drawn sprite
    // and a new one end up in the same state.
    const std::vector<CacheCase> cases = {
        {"moved", [](Subject& s) { s.sprite->setPosition(520, 990); }},
        {"parent moved", [](Subject& s) { s.holder->setPosition(40, 10); }},
        {"turned", [](Subject& s) { s.sprite->setRotation3D(Vec3(30, 60, 0)); }},
        {"mirrored", [](Subject& s) { s.sprite->setScaleX(-1); }},
        {"animation advanced", [](Subject& s) { s.animate->update(0.5f); }},
        {"model node posed",
         [](Subject& s) {
             // Node 0 is the root, which the clip does not move. The cube hangs on its child, so
             // the new pose has to pass down the node tree to show.
             s.sprite->setModelNodePose(0, Vec3(5, 0, 0), Vec3(0, 0, 10), Vec3(1, 1, 1));
         }},
        // Where the clip left the node (0.5 s: turned 0, 22.5, 10) but slid: the same normals,
        // another place under the highlight.
        {"model node slid",
         [](Subject& s) {
             // The clip had put the node at x = 7.5; here it goes to 20 with its rotation
             // untouched.
             s.sprite->setModelNodePose(1, Vec3(20, 0, 0), Vec3(0, 22.5f, 10), Vec3(1, 1, 1));
         }},
        {"opacity", [](Subject& s) { s.sprite->setOpacity(100); }},
        {"colour", [](Subject& s) { s.sprite->setColor(engine::Color3B(255, 120, 0)); }},
        {"parent colour",
         [](Subject& s) {
             // Cascading is switched on first so that the holder's colour reaches the sprite below
             // it.
             s.holder->setCascadeColorEnabled(true);
             s.holder->setColor(engine::Color3B(90, 255, 255));
         }},
        {"light colour",
         [](Subject& s) { s.sprite->setLightColor(engine::Color4F(0, 1, 1, 0.5f)); }},
        {"light off", [](Subject& s) { s.sprite->setLightColor(engine::Color4F(1, 1, 1, 0)); }},
        {"light offset", [](Subject& s) { s.sprite->setLightOffset(Vec2(0.6f, 0.9f)); }},
        {"light picture repainted",
         [](Subject& s) { s.light->updateWithPixels(4, 4, lightPixels(true)); }},
        {"light picture removed", [](Subject& s) { s.sprite->setLightTexture(nullptr); }},
        {"picture", [](Subject& s) { s.sprite->setTexture(nullptr); }},
        {"outline width", [](Subject& s) { s.outline->setOutlineWidth(0.08f); }},
        {"outline colour", [](Subject& s) { s.outline->setOutlineColor(Vec3(1, 0, 0)); }},
        {"view",
         [viewProjection](Subject& s) {
             // Nothing on the nodes changes here, so the difference has to be noticed through the
             // renderer's matrix.
             s.renderer->setViewProjection(Mat4::translation(Vec3(0, 25, 0)) * viewProjection);
         }},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The "view" case alters this shared renderer; restoring the matrix keeps the cases
        // independent of their order.
        renderer.setViewProjection(viewProjection);
        Subject cached = make(renderer);
        const Frame first = draw(cached);
        // Two empty frames would compare equal, and the checks below would then prove nothing.
        ASSERT_FALSE(first.indices.empty());
        EXPECT_TRUE(sameFrame(draw(cached), first)) << "an unchanged frame differs";
        c.change(cached);
        const Frame changed = draw(cached);
        // A change without visible effect would match the fresh sprite trivially, so it has to
        // differ from the first frame as well.
        EXPECT_FALSE(sameFrame(changed, first)) << "the change does not show at all";

        Renderer other;
        other.setViewProjection(viewProjection);
        Subject fresh = make(other);
        // Applied before the first draw, so this subject has no earlier frame from which anything
        // could be reused.
        c.change(fresh);
        EXPECT_TRUE(sameFrame(changed, draw(fresh)));
    }
}

} // namespace
