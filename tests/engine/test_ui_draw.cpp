/*
 * Draws small widget trees into a Renderer and checks the commands, textures and vertices it
 * records. The fixture writes pictures of known sizes; a test builds a tree, visits its root and
 * reads the commands in drawing order, going through the index list where the geometry matters.
 * What was recorded stays until clear(), so a test that visits twice has to clear in between.
 */
#include "UiFixture.h"

#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"

#include <gtest/gtest.h>

using namespace engine;
using Kind = engine::Renderer::Command::Kind;

namespace {

class WidgetDrawing : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        writePng("icon.png", 100, 50);
        writePng("bar.png", 400, 20);
        writePng("btn.png", 300, 100);
        writePng("btn_down.png", 300, 100);
    }
    void TearDown() override {
        renderer.clear(); // lets go of the textures before the leak check
        UiFixture::TearDown();
    }
    Renderer renderer; // identity view-projection: world coordinates come out as they are
};

TEST_F(WidgetDrawing, ClippingLayoutWrapsItsChildrenAndPicturesAreQuads) {
    ui::Layout* window = ui::Layout::create();
    window->setContentSize(Size(500, 500));
    window->setPosition(Vec2(100, 200));
    window->setClippingEnabled(true);
    ui::ImageView* icon = ui::ImageView::create("icon.png");
    icon->setPosition(Vec2(50, 25)); // centred: covers 0..100 x 0..50 of the window
    window->addChild(icon);
    // 25 percent of the 400-pixel picture is 100 points, which the loop over the vertices below
    // measures.
    ui::LoadingBar* bar = ui::LoadingBar::create("bar.png", 25);
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(Vec2(0, 100));
    window->addChild(bar);

    window->visit(renderer);
    const auto& commands = renderer.commands();
    // The clip commands have to enclose both pictures. The window has no background here, so it
    // adds no drawing of its own.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, Kind::PUSH_CLIP);
    EXPECT_EQ(commands[1].kind, Kind::TRIANGLES);
    EXPECT_EQ(commands[2].kind, Kind::TRIANGLES);
    EXPECT_EQ(commands[3].kind, Kind::POP_CLIP);
    EXPECT_EQ(commands[1].texture->getPixelsWide(), 100);

    // The bar shows its left quarter: 100 points wide, u from 0 to 0.25.
    const auto& v = renderer.vertices();
    const auto& idx = renderer.indices();
    float minX = 1e9f, maxX = -1e9f, maxU = 0;
    // All commands share one vertex and one index list; firstIndex and indexCount pick out the
    // part that belongs to the bar.
    for (std::size_t i = commands[2].firstIndex;
         i < commands[2].firstIndex + commands[2].indexCount; ++i) {
        const Vertex& p = v[idx[i]];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        maxU = std::max(maxU, p.u);
    }
    // The bar sits at x = 0 in a window at x = 100, so in world coordinates it covers 100 to 200.
    EXPECT_FLOAT_EQ(minX, 100);
    EXPECT_FLOAT_EQ(maxX, 200);
    EXPECT_FLOAT_EQ(maxU, 0.25f);
}

TEST_F(WidgetDrawing, HiddenOrEmptyWidgetsDrawNothing) {
    ui::Layout* root = ui::Layout::create();
    ui::ImageView* hidden = ui::ImageView::create("icon.png");
    hidden->setVisible(false);
    root->addChild(hidden);
    ui::ImageView* missing = ui::ImageView::create("not_there.png");
    root->addChild(missing);
    ui::LoadingBar* empty = ui::LoadingBar::create("bar.png", 0);
    root->addChild(empty);
    // The root has no background either, so an empty list shows that the hidden, the pictureless
    // and the 0 percent child added nothing.
    root->visit(renderer);
    EXPECT_TRUE(renderer.commands().empty());
}

TEST_F(WidgetDrawing, ButtonDrawsThePictureOfItsLookWithCascadedOpacity) {
    ui::Layout* root = ui::Layout::create();
    root->setOpacity(128);
    ui::Button* button = ui::Button::create("btn.png", "btn_down.png");
    root->addChild(button);

    root->visit(renderer);
    ASSERT_EQ(renderer.commands().size(), 1u);
    // Kept to tell the two looks apart by pointer, since both pictures are 300 x 100 and their
    // size would not show a swap.
    Texture2D* normal = renderer.commands()[0].texture;
    EXPECT_EQ(renderer.vertices()[0].color.a, 128);

    // Without this the first visit's command would still be there, making the count 2 and index 0
    // the old picture.
    renderer.clear();
    button->setHighlighted(true);
    root->visit(renderer);
    ASSERT_EQ(renderer.commands().size(), 1u);
    EXPECT_NE(renderer.commands()[0].texture, normal);
}

} // namespace
