// The built layouts of the wingman, barrage and armour bays, the top bar and the three shops,
// and the hangar's stamina heart, read through the engine's own loaders: every widget the
// screens look up is there with its kind, nesting and tag, the guide rectangles frame the
// buttons they point at, texts fit their boxes and the one-shot animations end.
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "core/FileUtils.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "support/LogCapture.h"
#include "support/ShippedAssetsFixture.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The same string loads a layout, names it in failure messages and, in the animation test, is
// handed to playActionByName as the file whose action is wanted, so folder and file name must both
// stay exact.
const char* const kLiaoJi = "PlaneConfigLiaoJiUIXLayer/PlaneConfigLiaoJiUIXLayer.json";
const char* const kDanMu = "PlaneConfigDanMuUIXLayer/PlaneConfigDanMuUIXLayer.json";
const char* const kHuJia = "PlaneConfigHuJiaUIXLayer/PlaneConfigHuJiaUIXLayer.json";
const char* const kTopBar = "UIConfigUIXLayer/UIConfigUIXLayer.json";
const char* const kCoinBuy = "CoinBuyUIXLayer/CoinBuyUIXLayer.json";
const char* const kTiLiBuy = "TiLiBuyUIXLayer/TiLiBuyUIXLayer.json";
const char* const kItemsBuy = "ItemsBuyUIXLayer/ItemsBuyUIXLayer.json";

enum class Kind { Button, Text, Image, Scroll };

// Tests the run-time class with dynamic_cast, so a subclass of the wanted widget also passes and a
// null pointer gives false. A new Kind needs its own case here, otherwise it falls through to the
// final false and each lookup of that kind fails.
bool isKind(ui::Widget* w, Kind kind) {
    switch (kind) {
    case Kind::Button:
        return dynamic_cast<ui::Button*>(w) != nullptr;
    case Kind::Text:
        return dynamic_cast<ui::Text*>(w) != nullptr;
    case Kind::Image:
        return dynamic_cast<ui::ImageView*>(w) != nullptr;
    case Kind::Scroll:
        return dynamic_cast<ui::ScrollView*>(w) != nullptr;
    }
    return false;
}

// The format must hold exactly one int conversion. With "Image_list%02d" and 3 the result is
// "Image_list03". Text beyond 63 characters would be cut off by snprintf, and the longest name
// built here has 21.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// One lookup a screen makes: `path` names the widget inside the one before it, as the screen
// seeks it; `tag` is the tag it must carry (-1: any).
struct Lookup {
    const char* layout;
    // Outermost name first. The steps matter where a name repeats in a layout, since a search from
    // the root could return the widget of another row.
    std::vector<std::string> path;
    Kind kind;
    // Entries that leave the tag out of their braces get -1, which turns the tag check off.
    int tag = -1;
};

// Entries of one layout are kept next to each other because the test loads a layout again whenever
// the name changes from one entry to the next. In this order the seven layouts are loaded once
// each.
std::vector<Lookup> screenLookups() {
    std::vector<Lookup> all;
    for (const char* name : {"Button_chuzhan", "Button_chuzhan_no", "Button_unlock",
                             "Button_shengji", "Button_back", "Button_left", "Button_right"}) {
        all.push_back({kLiaoJi, {name}, Kind::Button});
    }
    for (int i = 1; i <= 3; ++i) {
        const std::string panel = numbered("Image_shuxingkuang_%02d", i);
        all.push_back({kLiaoJi, {panel}, Kind::Image});
        all.push_back({kLiaoJi, {panel, "Label_level"}, Kind::Text});
        all.push_back({kLiaoJi, {panel, "Label_shuxing02"}, Kind::Text});
    }
    // Both buttons hold a label of this same name, so each is reached through its own button.
    all.push_back({kLiaoJi, {"Button_unlock", "Label_info_0"}, Kind::Text});
    all.push_back({kLiaoJi, {"Button_shengji", "Label_info_0"}, Kind::Text});
    // The barrage and armour bays use the same widget names, so one set of entries serves both.
    for (const char* bay : {kDanMu, kHuJia}) {
        all.push_back({bay, {"Button_back"}, Kind::Button});
        for (int n = 1; n <= 3; ++n) {
            const std::string item = numbered("Button_%02d", n);
            // The tag carries the item number: Button_02 must have tag 1002.
            all.push_back({bay, {"ScrollView_view", item}, Kind::Button, 1000 + n});
            all.push_back({bay, {"ScrollView_view", item, "Image_zuanshi"}, Kind::Image});
            all.push_back({bay, {"ScrollView_view", item, "Label_state_01"}, Kind::Text});
            all.push_back({bay, {"ScrollView_view", item, "Label_state_02"}, Kind::Text});
        }
    }
    for (const char* name : {"Label_TiLi", "Label_coins", "Label_crystal"}) {
        all.push_back({kTopBar, {name}, Kind::Text});
    }
    for (const char* name :
         {"Button_huoyue", "Button_renwu", "Button_huodong", "Button_addTiLi", "Button_addCoins"}) {
        all.push_back({kTopBar, {name}, Kind::Button});
    }
    all.push_back({kCoinBuy, {"Button_close"}, Kind::Button});
    for (int n = 1; n <= 4; ++n) {
        // The buy buttons share one name across the rows, so the row picks the button and the tag
        // tells them apart: the one in Image_list03 must carry 1003.
        all.push_back(
            {kCoinBuy, {numbered("Image_list%02d", n), "Button_buy"}, Kind::Button, 1000 + n});
    }
    all.push_back({kTiLiBuy, {"Button_close"}, Kind::Button});
    all.push_back({kTiLiBuy, {"Button_buy"}, Kind::Button});
    all.push_back({kTiLiBuy, {"Button_buy", "Label_itemValue"}, Kind::Text});
    all.push_back({kItemsBuy, {"Button_close"}, Kind::Button});
    all.push_back({kItemsBuy, {"Button_start"}, Kind::Button});
    for (int n = 1; n <= 5; ++n) {
        const std::string row = numbered("Image_list%02d", n);
        all.push_back({kItemsBuy, {row, "Button_buy"}, Kind::Button, 1000 + n});
        all.push_back({kItemsBuy, {row, "Label_itemNum"}, Kind::Text});
    }
    return all;
}

// Maps two opposite corners of the content box to world space. Taking the minimum and the absolute
// difference keeps the size positive when a negative scale swaps the corners. Two corners are
// enough for moved, scaled or flipped nodes and for quarter turns, but do not give the bounds at
// other angles.
Rect worldBox(Node* node) {
    const Size& size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2(0, 0));
    const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool inside(const Rect& inner, const Rect& outer) {
    // Half a point of tolerance on each edge absorbs rounding: with an outer left edge at 0, an
    // inner one at -0.5 passes and one at -0.6 fails.
    const float slack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// Walks the whole subtree depth first and appends to `out` without clearing it. The starting node
// itself is not collected, and a text's own children are searched too. The pointers are borrowed,
// so they are used before the layout is removed.
void collectTexts(Node* node, std::vector<ui::Text*>& out) {
    for (Node* child : node->getChildren()) {
        if (auto* text = dynamic_cast<ui::Text*>(child)) {
            out.push_back(text);
        }
        collectTexts(child, out);
    }
}

// Adds no log check of its own, so a test that wants the loaders to stay silent creates a
// LogCapture before loading and goes through its lines at the end.
class BayShopAssets : public ShippedAssetsFixture {};

TEST_F(BayShopAssets, EveryLookedUpWidgetIsThereWithItsKindAndTag) {
    testsupport::LogCapture logs;
    std::string loaded;
    ui::Widget* root = nullptr;
    for (const Lookup& lookup : screenLookups()) {
        // Compares contents, not pointers. The first entry always loads, as no layout path is
        // empty; later entries reuse the root until the layout changes, and the old root is taken
        // out before the next one comes in.
        if (loaded != lookup.layout) {
            if (root) {
                root->removeFromParent();
            }
            root = load(lookup.layout);
            loaded = lookup.layout;
            ASSERT_NE(root, nullptr) << lookup.layout;
        }
        Node* within = root;
        ui::Widget* found = nullptr;
        std::string where = lookup.layout;
        for (const std::string& name : lookup.path) {
            where += " > " + name;
            // Each step searches only inside the widget found by the step before. On a miss the
            // loop stops with `found` null, and `where` ends with the name that was not found.
            found = ui::Helper::seekWidgetByName(within, name);
            if (!found) {
                break;
            }
            within = found;
        }
        ASSERT_NE(found, nullptr) << where;
        EXPECT_TRUE(isKind(found, lookup.kind)) << where;
        if (lookup.tag >= 0) {
            EXPECT_EQ(found->getTag(), lookup.tag) << where;
        }
    }
    root->removeFromParent();
    for (const std::string& line : logs.lines) {
        ADD_FAILURE() << line;
    }
}

// The guide overlay highlights fixed rectangles (x, y, width, height in design points): the
// wingman unlock at the main slot, the deploy button once moved to its slot, and the item
// shop's start button.
TEST_F(BayShopAssets, GuideRectanglesFrameTheirButtons) {
    struct Case {
        const char* layout;
        const char* button;
        bool moveToDeploySlot;
        Rect highlight;
    };
    const Case cases[] = {
        {kLiaoJi, "Button_unlock", false, Rect(340, 80, 400, 140)},
        {kLiaoJi, "Button_chuzhan", true, Rect(40, 107, 240, 90)},
        {kItemsBuy, "Button_start", false, Rect(330, 315, 420, 140)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ui::Widget* root = load(c.layout);
        ASSERT_NE(root, nullptr);
        ui::Widget* button = ui::Helper::seekWidgetByName(root, c.button);
        ASSERT_NE(button, nullptr);
        if (c.moveToDeploySlot) {
            // This is the centre of the expected highlight: 40 + 240 / 2 = 160 and 107 + 90 / 2 =
            // 152. The move has to come before the box is measured.
            button->setPosition(Vec2(160, 152));
        }
        const Rect box = worldBox(button);
        EXPECT_NEAR(box.getMinX(), c.highlight.getMinX(), 1);
        EXPECT_NEAR(box.getMinY(), c.highlight.getMinY(), 1);
        EXPECT_NEAR(box.size.width, c.highlight.size.width, 1);
        EXPECT_NEAR(box.size.height, c.highlight.size.height, 1);
        root->removeFromParent();
    }
}

// Screens put the top bar at (0, 1540) over their own header row (back button and title
// plate reach up to y = 1545): the bar must stay on screen and clear of that row.
TEST_F(BayShopAssets, TopBarStaysOnScreenAboveTheHeaderRow) {
    ui::Widget* bar = load(kTopBar, Vec2(0, 1540));
    ASSERT_NE(bar, nullptr);
    // Starts from the bar's children, so the root's own box is not measured. An empty list would
    // let the loop below pass without checking anything, hence the assertion.
    std::vector<Node*> pending(bar->getChildren().begin(), bar->getChildren().end());
    ASSERT_FALSE(pending.empty());
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        // Children are queued before the node can be skipped, so the content of a plain node or a
        // zero-width container is still measured.
        for (Node* child : node->getChildren()) {
            pending.push_back(child);
        }
        auto* widget = dynamic_cast<ui::Widget*>(node);
        if (!widget || widget->getContentSize().width == 0) {
            continue;
        }
        const Rect box = worldBox(widget);
        // The allowed area runs from y = 1550 to 1920 over a width of 1080, which leaves 5 points
        // above the header row's top at 1545, less the half point that inside() tolerates.
        EXPECT_TRUE(inside(box, Rect(0, 1550, 1080, 370)))
            << widget->getName() << " at " << box.getMinX() << ", " << box.getMinY() << " size "
            << box.size.width << " x " << box.size.height;
    }
    bar->removeFromParent();
}

// The placeholder texts are as long as the real ones get (six-digit damage, four-digit prices,
// counts of 999): each stays inside its row or button and clear of the other texts there,
// except the two item states, which are never shown together.
TEST_F(BayShopAssets, TextsFitTheirBoxes) {
    struct Case {
        const char* layout;
        std::vector<std::string> path;
    };
    // The last name in each path is the box that the texts must stay in; the names before it only
    // lead there.
    std::vector<Case> cases = {
        {kLiaoJi, {"Button_unlock"}},
        {kLiaoJi, {"Button_shengji"}},
        {kTiLiBuy, {"Button_buy"}},
        {kItemsBuy, {"Button_start"}},
    };
    for (int n = 1; n <= 3; ++n) {
        cases.push_back({kLiaoJi, {numbered("Image_shuxingkuang_%02d", n)}});
        cases.push_back({kDanMu, {"ScrollView_view", numbered("Button_%02d", n)}});
        cases.push_back({kHuJia, {"ScrollView_view", numbered("Button_%02d", n)}});
    }
    for (int n = 1; n <= 4; ++n) {
        cases.push_back({kCoinBuy, {numbered("Image_list%02d", n)}});
    }
    for (int n = 1; n <= 5; ++n) {
        cases.push_back({kItemsBuy, {numbered("Image_list%02d", n)}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " > " + c.path.back());
        ui::Widget* root = load(c.layout);
        ASSERT_NE(root, nullptr);
        Node* box = root;
        for (const std::string& name : c.path) {
            box = ui::Helper::seekWidgetByName(box, name);
            ASSERT_NE(box, nullptr);
        }
        const Rect outer = worldBox(box);
        std::vector<ui::Text*> texts;
        collectTexts(box, texts);
        // A box without texts would pass every check below, so finding none counts as a failure.
        ASSERT_FALSE(texts.empty());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Rect r = worldBox(texts[i]);
            EXPECT_TRUE(inside(r, outer)) << texts[i]->getName() << " leaves its box";
            // Starting at i + 1 compares each pair once and never a text with itself: three texts
            // give three pairs.
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                // rfind with position 0 matches only at the start of the name, so this is a prefix
                // test. Both names must match for the pair to be excused; a state label is still
                // checked against any other text.
                const bool states = texts[i]->getName().rfind("Label_state_", 0) == 0 &&
                                    texts[j]->getName().rfind("Label_state_", 0) == 0;
                if (!states) {
                    EXPECT_FALSE(r.intersectsRect(worldBox(texts[j])))
                        << texts[i]->getName() << " overlaps " << texts[j]->getName();
                }
            }
        }
        root->removeFromParent();
    }
}

// The wingman bay plays "Animation0" on entering, the stamina shop on opening, the item shop
// after each buy: each runs once and ends within two seconds.
TEST_F(BayShopAssets, OneShotAnimationsEnd) {
    for (const char* file : {kLiaoJi, kTiLiBuy, kItemsBuy}) {
        SCOPED_TRACE(file);
        ui::Widget* root = load(file);
        ASSERT_NE(root, nullptr);
        // The callback holds a reference to this counter, which lives for one pass of the loop.
        int completions = 0;
        ui::ActionObject* action = ui::ActionManagerEx::getInstance()->playActionByName(
            file, "Animation0", [&completions] { ++completions; });
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->getLoop());
        // 120 frames are two seconds at 60 frames per second. The loop leaves at the first
        // completion, so a count still at 0 afterwards means the animation did not end in time.
        for (int frame = 0; frame < 120 && completions == 0; ++frame) {
            stepFrames(1);
        }
        EXPECT_EQ(completions, 1);
        // Done before the pass ends, so that no action is carried over into the next layout with a
        // callback to a counter that is gone.
        ui::ActionManagerEx::getInstance()->releaseActions();
        root->removeFromParent();
    }
}

// The hangar plays the heart's first movement for as long as it is shown.
TEST_F(BayShopAssets, StaminaHeartBeatsForEver) {
    testsupport::LogCapture logs;
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "effect/Tiliheart/Tiliheart.ExportJson"));
    Armature* heart = Armature::create("Tiliheart");
    ASSERT_NE(heart, nullptr);
    scene->addChild(heart);
    int completions = 0;
    int rounds = 0;
    heart->getAnimation()->setMovementEventCallFunc(
        [&](Armature*, MovementEventType type, const std::string&) {
            // Each comparison adds 1 or 0. COMPLETE reports a movement that has finished,
            // LOOP_COMPLETE one more round of a movement that goes on.
            completions += type == MovementEventType::COMPLETE;
            rounds += type == MovementEventType::LOOP_COMPLETE;
        });
    heart->getAnimation()->playWithIndex(0);
    // 300 frames are five seconds at 60 frames per second. At least two rounds must fit in, so a
    // beat may last about two and a half seconds at most, and a single COMPLETE would show that
    // the movement does not loop.
    stepFrames(300);
    EXPECT_EQ(completions, 0);
    EXPECT_GE(rounds, 2);
    EXPECT_TRUE(heart->getAnimation()->isPlaying());
    heart->removeFromParent();
    for (const std::string& line : logs.lines) {
        ADD_FAILURE() << line;
    }
}

} // namespace
