/*
 * Checks how the renderer turns quads into a command list and how the director passes that list
 * on. Alike quads in a row share one command, while a change of texture, blend or clip starts
 * another. Other tests cover texture references, rejected input and the projections. The later
 * ones visit real nodes, first through the director's frames with a counting backend and then
 * directly with a local renderer.
 */
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include "core/Director.h"
#include "platform/GLView.h"
#include "render/NullRenderBackend.h"
#include "render/Renderer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Mat4;
using engine::Renderer;
using engine::Texture2D;
using engine::Vec2;
using engine::Vec3;
using engine::Vertex;
using Kind = engine::Renderer::Command::Kind;

// Every pixel gets the same colour. The pool holds the returned texture, so a test that steps
// frames needs another owner for it.
Texture2D* solidTexture(int w, int h, Color4B c = Color4B(255, 255, 255, 255)) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w * h) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    return Texture2D::createWithPixels(w, h, rgba);
}

// A 10 by 10 quad with its corners in rows: (x, 0), (x + 10, 0), (x, 10), (x + 10, 10). Each
// vertex is reset first, so a reused array carries nothing over.
void quadAt(float x, Vertex out[4]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = Vertex();
        out[i].x = x + (i % 2) * 10;
        out[i].y = (i / 2) * 10.0f;
    }
}

class RendererTest : public EngineFixture {};

TEST_F(RendererTest, ConsecutiveAlikeQuadsMergeIntoOneCommandWithRebasedIndices) {
    Texture2D* a = solidTexture(2, 2);
    Renderer renderer;
    Vertex q[4];
    for (int i = 0; i < 3; ++i) {
        quadAt(i * 20.0f, q);
        renderer.addQuad(a, BlendFunc::NORMAL, q);
    }
    ASSERT_EQ(renderer.commands().size(), 1u);
    // Three quads of two triangles make 18 indices over 12 vertices. The third quad's indices
    // start at 12 and its corners at vertex 8, so its local 0, 1, 2 are stored as 8, 9, 10.
    EXPECT_EQ(renderer.commands()[0].indexCount, 18u);
    EXPECT_EQ(renderer.getTriangleCount(), 6u);
    // The third quad's first triangle refers to its own corners 8, 9, 10.
    EXPECT_EQ(renderer.indices()[12], 8u);
    EXPECT_EQ(renderer.indices()[13], 9u);
    EXPECT_EQ(renderer.indices()[14], 10u);
    EXPECT_FLOAT_EQ(renderer.vertices()[8].x, 40.0f);
}

TEST_F(RendererTest, TextureBlendAndClipChangesStartNewRuns) {
    Texture2D* a = solidTexture(2, 2);
    Texture2D* b = solidTexture(2, 2);
    Renderer renderer;
    Vertex q[4];
    quadAt(0, q);
    renderer.addQuad(a, BlendFunc::NORMAL, q);
    renderer.addQuad(b, BlendFunc::NORMAL, q);
    renderer.addQuad(a, BlendFunc::NORMAL, q); // same as two runs back: still a new run
    renderer.addQuad(a, BlendFunc::ADDITIVE, q);
    static const uint32_t kTri[3] = {0, 1, 2};
    // The clip shape is one triangle of the quad's corners, drawn without a texture; the 0.5 comes
    // back below as the command's alpha threshold.
    renderer.pushClip(nullptr, q, 4, kTri, 3, 0.5f, false);
    renderer.addQuad(a, BlendFunc::ADDITIVE, q); // same as before the clip, but inside it
    renderer.popClip();
    renderer.addQuad(a, BlendFunc::ADDITIVE, q);
    renderer.addQuad(nullptr, BlendFunc::ADDITIVE, q);

    std::vector<Kind> kinds;
    std::vector<Texture2D*> textures;
    for (const Renderer::Command& c : renderer.commands()) {
        kinds.push_back(c.kind);
        textures.push_back(c.texture);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::TRIANGLES, Kind::TRIANGLES, Kind::TRIANGLES,
                                        Kind::TRIANGLES, Kind::PUSH_CLIP, Kind::TRIANGLES,
                                        Kind::POP_CLIP, Kind::TRIANGLES, Kind::TRIANGLES}));
    EXPECT_EQ(textures[1], b);
    EXPECT_EQ(textures[8], nullptr);
    EXPECT_EQ(renderer.commands()[3].blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(renderer.commands()[4].indexCount, 3u);
    EXPECT_FLOAT_EQ(renderer.commands()[4].alphaThreshold, 0.5f);
    // Nine commands were recorded, but the push and the pop of the clip do not count as draw
    // calls.
    EXPECT_EQ(renderer.getDrawCallCount(), 7u);
}

TEST_F(RendererTest, TexturesStayAliveUntilClearAndBadInputIsDroppedWithALog) {
    testsupport::LogCapture logs;
    Renderer renderer;
    Texture2D* texture = solidTexture(2, 2);
    texture->retain();
    Vertex q[4];
    quadAt(0, q);
    renderer.addQuad(texture, BlendFunc::NORMAL, q);
    EXPECT_EQ(texture->getReferenceCount(), 3u); // ours, the pool's, the renderer's

    // Index 7 points past the four vertices passed with it, so the triangle is refused and the
    // count stays at the two of the good quad.
    static const uint32_t kBad[3] = {0, 1, 7};
    renderer.addTriangles(texture, BlendFunc::NORMAL, q, 4, kBad, 3);
    EXPECT_EQ(renderer.getTriangleCount(), 2u);
    EXPECT_TRUE(logs.contains("out of range"));
    renderer.popClip();
    EXPECT_TRUE(logs.contains("popClip without pushClip"));

    renderer.clear();
    EXPECT_TRUE(renderer.commands().empty());
    EXPECT_TRUE(renderer.vertices().empty());
    // Clearing gave back the renderer's reference; ours and the pool's remain, and the release
    // below leaves only the pool's.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    texture->release();
}

TEST_F(RendererTest, BothProjectionsMapTheDesignPlaneOntoDesignCoordinates) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::createWithRect("test", engine::Rect(0, 0, 450, 800));
    view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    // Two opposite corners and a point off the centre. Under either projection, points at depth
    // zero must come back as the same design coordinates to within 0.05.
    const Vec3 points[] = {{0, 0, 0}, {1080, 1920, 0}, {300, 1200, 0}};
    for (auto projection : {engine::Director::Projection::_2D, engine::Director::Projection::_3D}) {
        director->setProjection(projection);
        const Mat4 vp =
            Renderer::designFromClip(director->getProjectionMatrix(), engine::Size(1080, 1920));
        for (const Vec3& p : points) {
            const Vec3 d = Renderer::projectPoint(vp, p);
            EXPECT_NEAR(d.x, p.x, 0.05f);
            EXPECT_NEAR(d.y, p.y, 0.05f);
        }
    }
    // Under the perspective a point raised toward the eye moves away from the centre.
    director->setProjection(engine::Director::Projection::_3D);
    const Mat4 vp =
        Renderer::designFromClip(director->getProjectionMatrix(), engine::Size(1080, 1920));
    // The point lies 500 to the right of the centre at 540 and at mid-height, so moving away from
    // the centre shows purely as a larger x.
    const Vec3 raised = Renderer::projectPoint(vp, Vec3(1040, 960, 200));
    const Vec3 flat = Renderer::projectPoint(vp, Vec3(1040, 960, 0));
    EXPECT_GT(raised.x, flat.x + 10);
    EXPECT_LT(raised.z, flat.z); // nearer: smaller depth
}

class CountingNode : public engine::Node {
public:
    static CountingNode* create(int* draws) {
        auto* node = new CountingNode();
        node->_draws = draws;
        node->autorelease();
        return node;
    }
    // Counts visits and adds no geometry, so the triangle totals in the test below come from the
    // sprite alone.
    void draw(Renderer&, const Mat4&) override { ++*_draws; }

private:
    int* _draws = nullptr;
};

TEST_F(RendererTest, DirectorVisitsEveryFrameAndHandsTheListToTheBackend) {
    int draws = 0;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(CountingNode::create(&draws));
    engine::Sprite* sprite = engine::Sprite::createWithTexture(solidTexture(4, 4));
    scene->addChild(sprite);
    runScene(scene);
    // Starting the scene has already run one visit, so the two frames stepped below bring the
    // count to 3.
    EXPECT_EQ(draws, 1); // no backend: nothing drawn, the visit still ran

    auto backend = std::make_shared<engine::NullRenderBackend>();
    engine::Director::getInstance()->setRenderBackend(backend);
    stepFrames(2);
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(backend->getFrameCount(), 2u);
    EXPECT_EQ(backend->getLastTriangleCount(), 2u);
    // The renderer still holds the last frame's list after the backend has drawn it; it is not
    // emptied at the end of the frame.
    EXPECT_EQ(engine::Director::getInstance()->getRenderer().getTriangleCount(), 2u);

    sprite->setVisible(false);
    stepFrames(1);
    // A hidden sprite adds nothing, yet the backend is still handed the frame: this is its third.
    EXPECT_EQ(backend->getLastTriangleCount(), 0u);
    engine::Director::getInstance()->setRenderBackend(nullptr);
    stepFrames(1);
    // With the backend detached another frame ran, but its count stays at 3. The test's own shared
    // pointer keeps it alive for this check.
    EXPECT_EQ(backend->getFrameCount(), 3u);
}

TEST_F(RendererTest, LayerColorFillsItsContentWithItsDisplayedColour) {
    engine::LayerColor* layer = engine::LayerColor::create(Color4B(10, 20, 30, 200), 100, 50);
    layer->setPosition(5, 6);
    Renderer renderer;
    // The layer is visited directly, with no scene or director frame, so the local renderer
    // contains only what it adds.
    layer->visit(renderer);
    ASSERT_EQ(renderer.commands().size(), 1u);
    EXPECT_EQ(renderer.commands()[0].texture, nullptr);
    // Vertex 3 is the far corner: the position (5, 6) plus the size 100 by 50 gives (105, 56).
    EXPECT_FLOAT_EQ(renderer.vertices()[3].x, 105);
    EXPECT_FLOAT_EQ(renderer.vertices()[3].y, 56);
    EXPECT_EQ(renderer.vertices()[0].color, Color4B(10, 20, 30, 200));
}

} // namespace
