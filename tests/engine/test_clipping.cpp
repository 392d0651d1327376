/*
 * Checks what a clipping node sends to the renderer and how its stencil lives along with it.
 * Drawing tests call visit() directly on a renderer of their own and read the recorded commands,
 * so the node need not be on stage. Children must come between a push and a pop of the clip, with
 * the stencil's shape carried by the push. The last test puts the node on stage and steps frames
 * to see when the stencil's actions run, pause and end.
 */
#include "actions/MoveBy.h"
#include "render/Renderer.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using Kind = Renderer::Command::Kind;

namespace {

// A title-like setup: a clipping node whose stencil is a 100 x 50 picture, holding a
// "spark" sprite of another picture.
class ClippingNodeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        titleTexture =
            Texture2D::createWithPixels(100, 50, std::vector<uint8_t>(100 * 50 * 4, 200));
        sparkTexture = Texture2D::createWithPixels(10, 10, std::vector<uint8_t>(10 * 10 * 4, 255));
        stencil = Sprite::createWithTexture(titleTexture);
        clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0);
        clip->setContentSize(stencil->getContentSize());
        clip->setPosition(500, 1000);
        clip->setScale(2);
        spark = Sprite::createWithTexture(sparkTexture);
        clip->addChild(spark);
    }

    void TearDown() override {
        // Has to come before the base TearDown(), so that the textures are let go while the engine
        // is still up.
        renderer.clear(); // it holds the frame's textures
        EngineFixture::TearDown();
    }

    // Reduces the recorded commands to their kinds, so that a test can compare the whole order at
    // once.
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const auto& c : renderer.commands()) {
            out.push_back(c.kind);
        }
        return out;
    }

    Renderer renderer;
    Scene* scene = nullptr;
    Texture2D* titleTexture = nullptr;
    Texture2D* sparkTexture = nullptr;
    Sprite* stencil = nullptr;
    ClippingNode* clip = nullptr;
    Sprite* spark = nullptr;
};

TEST_F(ClippingNodeTest, ChildrenAreDrawnInsideTheStencilClip) {
    clip->visit(renderer);
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::PUSH_CLIP, Kind::TRIANGLES, Kind::POP_CLIP}));
    const auto& push = renderer.commands()[0];
    EXPECT_EQ(push.texture, titleTexture);
    EXPECT_EQ(push.alphaThreshold, 0.0f);
    EXPECT_FALSE(push.inverted);
    // The stencil is one rectangle: two triangles of three indices.
    EXPECT_EQ(push.indexCount, 6u);
    EXPECT_EQ(renderer.commands()[1].texture, sparkTexture) << "the stencil is not drawn";

    // The stencil sits in the clipping node's space: 100 x 50 scaled by 2 about the centre.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (std::size_t i = push.firstIndex; i < push.firstIndex + push.indexCount; ++i) {
        const Vertex& v = renderer.vertices()[renderer.indices()[i]];
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // The centre is at (500, 1000). Half the width is 50, scaled by 2 to 100, giving 400 to 600;
    // half the height is 25, scaled to 50, giving 950 to 1050.
    EXPECT_FLOAT_EQ(minX, 400);
    EXPECT_FLOAT_EQ(maxX, 600);
    EXPECT_FLOAT_EQ(minY, 950);
    EXPECT_FLOAT_EQ(maxY, 1050);
}

TEST_F(ClippingNodeTest, ThresholdInversionAndNesting) {
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    ClippingNode* inner = ClippingNode::create(DrawNode::create());
    static_cast<DrawNode*>(inner->getStencil())->drawDot(Vec2(0, 0), 5, Color4F(1, 1, 1, 1));
    inner->addChild(Sprite::createWithTexture(sparkTexture));
    // Order 1 puts the inner node after the spark, so its push and pop come last but still inside
    // the outer clip.
    clip->addChild(inner, 1);
    clip->visit(renderer);
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::PUSH_CLIP, Kind::TRIANGLES, Kind::PUSH_CLIP,
                                          Kind::TRIANGLES, Kind::POP_CLIP, Kind::POP_CLIP}));
    EXPECT_TRUE(renderer.commands()[0].inverted);
    EXPECT_FLOAT_EQ(renderer.commands()[0].alphaThreshold, 0.5f);
    // The default threshold of 1 lets the stencil's whole triangles count.
    EXPECT_LT(renderer.commands()[2].alphaThreshold, 0.0f);
    EXPECT_EQ(renderer.commands()[2].texture, nullptr);
    // The dot is drawn as 32 triangles of three indices, 96 in all.
    EXPECT_EQ(renderer.commands()[2].indexCount, 32u * 3u);
}

TEST_F(ClippingNodeTest, WithoutStencilOrInvisible) {
    clip->setVisible(false);
    clip->visit(renderer);
    // An invisible node must not even push its clip.
    EXPECT_TRUE(renderer.commands().empty());

    clip->setVisible(true);
    clip->setStencil(nullptr);
    clip->visit(renderer);
    // Without a stencil the children are drawn unclipped, with no push or pop around them.
    EXPECT_EQ(kinds(), std::vector<Kind>{Kind::TRIANGLES});
}

TEST_F(ClippingNodeTest, TheStencilRunsActionsWithTheNodeOnStage) {
    scene->addChild(clip);
    stencil->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    stepFrames(30);
    EXPECT_FLOAT_EQ(stencil->getPositionX(), 60);

    // Off stage the stencil pauses with the clipping node.
    clip->retain();
    // Passing false keeps the actions, which only pause. A cleanup would end them.
    clip->removeFromParentAndCleanup(false);
    stencil->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    stepFrames(30);
    // The second move was started off stage, so 30 frames leave the stencil at 60. Back on stage
    // the same number of frames takes it to 60 + 60 = 120.
    EXPECT_FLOAT_EQ(stencil->getPositionX(), 60);
    scene->addChild(clip);
    clip->release();
    stepFrames(30);
    EXPECT_FLOAT_EQ(stencil->getPositionX(), 120);

    // Cleanup reaches the stencil.
    stencil->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    clip->removeFromParent();
    EXPECT_EQ(stencil->getNumberOfRunningActions(), 0u);
}

} // namespace
