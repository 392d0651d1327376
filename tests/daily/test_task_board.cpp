// The task board from the hangar's top bar: each side level opens at its main-level milestone,
// a locked one is refused with the level it needs, and an open one leads on through its
// dialogue to the item shop as a side level; passed side levels carry their stamp.
#include "daily/DailyLaunch.h"

#include "daily/MainTaskLayer.h"
#include "shop/ItemsBuyLayer.h"
#include "storage/ProfileKeys.h"
#include "vocabulary/TextKeys.h"

#include <cstdio>

namespace {

class TaskBoard : public DailyLaunch {
protected:
    MainTaskLayer* openBoard() {
        openFromTopBar("Button_renwu");
        return front<MainTaskLayer>();
    }
    static engine::ui::Widget* sideLevelButton(int k) {
        char name[32];
        std::snprintf(name, sizeof name, "Button_task_%02d", k);
        return inFront(name);
    }
};

TEST_F(TaskBoard, EachSideLevelOpensAtItsMilestoneAndLeadsToTheItemShop) {
    struct Case {
        int sideLevel;
        int milestone;
    };
    for (const Case& c : {Case{1, 10}, Case{2, 30}, Case{3, 40}, Case{4, 50}}) {
        SCOPED_TRACE(c.sideLevel);
        profile()->gConfig_setLevelType(1);
        profile()->gConfig_setCurrentZhiXianLevel(0);

        // One level short: refused with the level it needs, nothing else changes.
        profile()->gConfig_setComplateLevel(c.milestone - 1);
        ASSERT_NE(openBoard(), nullptr);
        tapOnScreen(sideLevelButton(c.sideLevel));
        stepFrames(kSettleFrames);
        EXPECT_EQ(frontWindowText(),
                  textOf(text_key::kPleasePassLevel) + std::to_string(c.milestone));
        EXPECT_EQ(profile()->gConfig_getLevelType(), 1);
        EXPECT_EQ(profile()->gConfig_getCurrentZhiXianLevel(), 0);
        EXPECT_FALSE(onStage<ItemsBuyLayer>());
        closeAll();

        // At the milestone: the item shop as side level k.
        profile()->gConfig_setComplateLevel(c.milestone);
        ASSERT_NE(openBoard(), nullptr);
        tapOnScreen(sideLevelButton(c.sideLevel));
        stepFrames(kSettleFrames);
        EXPECT_TRUE(screenprobe::skipDialogue(*game));
        EXPECT_NE(front<ItemsBuyLayer>(), nullptr);
        EXPECT_EQ(profile()->gConfig_getLevelType(), MainTaskLayer::kSideLevelType);
        EXPECT_EQ(profile()->gConfig_getCurrentZhiXianLevel(), c.sideLevel);
        closeAll();
        EXPECT_EQ(ModalLayer::topModal(), nullptr);
    }
}

TEST_F(TaskBoard, PassedSideLevelsCarryTheirStampAndCanBePlayedAgain) {
    profile()->gConfig_setComplateLevel(60);
    profile()->gConfig_setZhiXian(2, 1);
    profile()->gConfig_setZhiXian(4, 1);
    ASSERT_NE(openBoard(), nullptr);
    screenshot("task_board");
    for (int k = 1; k <= MainTaskLayer::kSideLevels; ++k) {
        SCOPED_TRACE(k);
        engine::ui::Widget* button = sideLevelButton(k);
        ASSERT_NE(button, nullptr);
        engine::ui::Widget* stamp = engine::ui::Helper::seekWidgetByName(button, "Image_02");
        ASSERT_NE(stamp, nullptr);
        EXPECT_EQ(stamp->getOpacity(), k % 2 == 0 ? 255 : 0);
    }
    tapOnScreen(sideLevelButton(2));
    stepFrames(kSettleFrames);
    EXPECT_TRUE(screenprobe::skipDialogue(*game));
    EXPECT_NE(front<ItemsBuyLayer>(), nullptr);
    EXPECT_EQ(profile()->gConfig_getCurrentZhiXianLevel(), 2);
}

TEST_F(TaskBoard, ALockedPlaneKeepsTheBoardShut) {
    profile()->gConfig_setCurrHero(2);
    openFromTopBar("Button_renwu");
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNeedUnlock));
    EXPECT_FALSE(onStage<MainTaskLayer>());
}

} // namespace
