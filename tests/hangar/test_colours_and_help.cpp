// The colour screen the hangar's paint button opens, and the two help pages: the plane
// introduction over the hangar and the property page the level-up screen opens.
#include "hangar/HangarLaunch.h"

#include "hangar/HelpLayers.h"
#include "hangar/PlaneConfigHuanFuScene.h"
#include "shell/LayerZR.h"

#include "scene/Layer.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ui::Widget;

// Each test sets the stored scheme, reaches the colour screen by a tap on the hangar's own button,
// and reads the outcome in two places: the profile and the plane models of the hangar that comes
// back. The screen is looked up anew on each use, so no pointer to it outlives a scene change.
class Colours : public HangarLaunch {
protected:
    static PlaneConfigHuanFuScene* colours() {
        return screenprobe::screen<PlaneConfigHuanFuScene>("PlaneConfigHuanFuScene");
    }
    // The scene is noted before the tap so that settleOn can tell the new screen from the one
    // being left. A failed ASSERT here returns from this helper, not from the calling test, which
    // runs on to its own checks.
    void openColoursFromHangar() {
        openHangarOn(1);
        engine::Scene* before = scene();
        ASSERT_TRUE(tapHangar("Button_zhuangbei"));
        ASSERT_TRUE(settleOn("PlaneConfigHuanFuScene", before));
    }
    // The null test comes first, so a tap asked for while another screen runs gives false instead
    // of a search under null.
    bool tapColours(const char* name) {
        return colours() && tapOnScreen(engine::ui::Helper::seekWidgetByName(colours(), name));
    }
};

TEST_F(Colours, ASchemeIsStoredForEveryPlaneAndTheHangarShowsIt) {
    for (int n = 1; n <= PlaneConfigHuanFuScene::kColourCount; ++n) {
        SCOPED_TRACE("scheme " + std::to_string(n));
        // Start from a scheme other than the one to be picked (2 for scheme 1, otherwise 1), so
        // the check below cannot pass on the old value.
        profile()->gConfig_setColorType(n == 1 ? 2 : 1);
        openColoursFromHangar();
        if (n == 3) {
            screenshot("colours");
        }
        Widget* button =
            engine::ui::Helper::seekWidgetByName(colours(), numbered("Button_task_%02d", n));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTag(), PlaneConfigHuanFuScene::kTagBase + n);
        ASSERT_TRUE(tapOnScreen(button));
        EXPECT_EQ(profile()->gConfig_getColorType(), n);
        // No tap on close: picking a scheme leads back to the hangar by itself.
        ASSERT_TRUE(settleOn("PlaneConfigScene"));
        for (int i = 0; i < PlaneConfigScene::kPlaneCount; ++i) {
            ASSERT_NE(hangar()->model(i), nullptr);
            EXPECT_EQ(hangar()->model(i)->getColorType(), n);
        }
    }
}

TEST_F(Colours, CloseAndTheBackKeyReturnWithoutAChange) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "close button");
        profile()->gConfig_setColorType(4);
        openColoursFromHangar();
        // Counted after the screen is open, so clicks made on the way in are left out.
        const int clicks = playedCount("music/effect_click.mp3");
        if (key) {
            engine::pressBackKey();
            stepFrames(1);
        } else {
            ASSERT_TRUE(tapColours("Button_close"));
        }
        ASSERT_TRUE(settleOn("PlaneConfigScene"));
        EXPECT_EQ(profile()->gConfig_getColorType(), 4);
        EXPECT_EQ(playedCount("music/effect_click.mp3"), clicks + 1);
        EXPECT_EQ(hangar()->model(0)->getColorType(), 4);
    }
}

// The tests here take a snapshot of the hangar and a count of the scene's children, open and close
// a page, and compare both. The snapshot shows a page that changed something, the count a holder
// left behind or a layer too many removed.
class HelpPages : public HangarLaunch {
protected:
    /// What a help page must leave as it was on the hangar.
    struct HangarState {
        // Counts from 0 while hero counts from 1: on plane 3 they are 2 and 3.
        int index;
        int hero;
        int crystals;
        std::string name;
        // Kept beside the stored amount, so a change of the label alone is noticed too.
        std::string crystalLabel;
        bool operator==(const HangarState& o) const {
            return index == o.index && hero == o.hero && crystals == o.crystals && name == o.name &&
                   crystalLabel == o.crystalLabel;
        }
    };
    // The hangar must be the running screen, as its pointer is used unchecked. The values follow
    // the order of the fields.
    static HangarState state() {
        return {hangar()->currentIndex(), profile()->gConfig_getCurrHero(), crystals(),
                screenprobe::text("Label_planeName"), screenprobe::text("Label_crystal")};
    }
    /// The number of layers directly under the running scene.
    static size_t sceneChildren() { return scene()->getChildrenCount(); }
};

TEST_F(HelpPages, TheIntroductionOpensOverTheHangarAndClosesOnceLeavingItAsItWas) {
    openHangarOn(3);
    stepFrames(kSettleFrames);
    const HangarState before = state();
    const size_t children = sceneChildren();
    ASSERT_TRUE(tapHangar("Button_jieshao"));
    auto* page = front<JieShaoHelpLayer>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sceneChildren(), children + 1) << "the page's holder";
    EXPECT_LT(page->getRoot()->getOpacity(), 255) << "it fades in";
    stepFrames(kSettleFrames);
    EXPECT_EQ(page->getRoot()->getOpacity(), 255);
    screenshot("help_introduction");
    // The hangar below takes no tap while the page is in front.
    ASSERT_TRUE(tapHangar("Button_left"));
    // Long enough for a whole carousel step, so an arrow that was heard would show in the index.
    stepFrames(kStepFrames);
    EXPECT_EQ(hangar()->currentIndex(), before.index);

    // Two taps on close, the second during the fade: the page and its holder go once.
    Widget* close = engine::ui::Helper::seekWidgetByName(page->getRoot(), "Button_close");
    ASSERT_TRUE(tapOnScreen(close));
    // Five frames in, the page is closing but still alive, so the pointer may be used for the
    // second close. After the settle frames it may not, and the page is looked up again.
    stepFrames(5);
    EXPECT_TRUE(page->isClosing());
    page->Button_close_Callback();
    stepFrames(kSettleFrames);
    EXPECT_EQ(front<JieShaoHelpLayer>(), nullptr);
    EXPECT_EQ(sceneChildren(), children);
    EXPECT_TRUE(state() == before);
    // And the hangar answers again.
    ASSERT_TRUE(tapHangar("Button_left"));
    stepFrames(kStepFrames);
    EXPECT_EQ(hangar()->currentIndex(), before.index + 1);
}

TEST_F(HelpPages, TheBackKeyClosesTheIntroductionNotTheHangar) {
    openHangarOn(1);
    ASSERT_TRUE(tapHangar("Button_jieshao"));
    stepFrames(kSettleFrames);
    ASSERT_NE(front<JieShaoHelpLayer>(), nullptr);
    engine::pressBackKey();
    stepFrames(kSettleFrames);
    EXPECT_EQ(front<JieShaoHelpLayer>(), nullptr);
    // Without a page in front the back key leads to the title, so a hangar still running shows
    // that the page took the key.
    EXPECT_NE(hangar(), nullptr);
}

TEST_F(HelpPages, ThePropertyPageCarriesTapFeedbackAndGoesWithItsHolder) {
    openHangarOn(1);
    stepFrames(kSettleFrames);
    const HangarState before = state();
    const size_t children = sceneChildren();
    // As the level-up screen opens it.
    engine::Layer* holder = engine::Layer::create();
    ShuXingHelpLayer* page = ShuXingHelpLayer::create(holder);
    ASSERT_NE(page, nullptr);
    // The page goes modal while its holder is still outside the scene; the holder is added
    // afterwards.
    page->DoModal();
    scene()->addChild(holder, ModalLayer::kZOrder);
    stepFrames(kSettleFrames);
    ASSERT_EQ(front<ShuXingHelpLayer>(), page);
    // Stays false when there is no such child, and also when it has another z-order.
    bool feedback = false;
    for (engine::Node* child : page->getChildren()) {
        if (dynamic_cast<LayerZR*>(child)) {
            feedback = child->getLocalZOrder() == 9999;
        }
    }
    EXPECT_TRUE(feedback);
    screenshot("help_properties");
    Widget* close = engine::ui::Helper::seekWidgetByName(page->getRoot(), "Button_close");
    ASSERT_TRUE(tapOnScreen(close));
    // Three frames keep the second tap within the fade, while the button still exists.
    stepFrames(3);
    ASSERT_TRUE(tapOnScreen(close));
    stepFrames(kSettleFrames);
    EXPECT_EQ(front<ShuXingHelpLayer>(), nullptr);
    EXPECT_EQ(sceneChildren(), children);
    EXPECT_TRUE(state() == before);
}

TEST_F(HelpPages, WithoutAHolderAPageShowsAtOnceOnTheScene) {
    openHangarOn(1);
    const size_t children = sceneChildren();
    ShuXingHelpLayer* page = ShuXingHelpLayer::create(nullptr);
    ASSERT_NE(page, nullptr);
    // No frame is run before the checks, so the parent and the full opacity must be set within
    // this call; there is no fade in.
    page->DoModal();
    EXPECT_EQ(page->getParent(), scene());
    EXPECT_EQ(page->getRoot()->getOpacity(), 255);
    // Two closes without a frame between them: the second must find the page still alive and
    // remove nothing further.
    page->Button_close_Callback();
    page->Button_close_Callback();
    stepFrames(kSettleFrames);
    EXPECT_EQ(sceneChildren(), children);
    EXPECT_NE(hangar(), nullptr);
}

} // namespace
