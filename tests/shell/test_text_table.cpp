/*
 * Looks up in the shipped text table the texts that the screens need and checks that none is
 * empty. shippedKeys() builds the list from plain names and from numbered families. Both tests
 * point the file search at the built assets before they first ask for the table, and the fixture
 * destroys the table after each test so that the next one starts with a new one.
 */
#include "shell/StringHelper.h"

#include "support/EngineFixture.h"

#include "core/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every key the screens look up, with the numbered families spelled out the way the screens
// format them.
std::vector<std::string> shippedKeys() {
    std::vector<std::string> keys = {"ok_exitgame",
                                     "Exit_game",
                                     "clubTips",
                                     "notcoin",
                                     "notcrystal",
                                     "nottili",
                                     "notlevel",
                                     "notbaoxiang",
                                     "needunlock",
                                     "needpass2",
                                     "needpass3",
                                     "needpass30",
                                     "needpass40",
                                     "needPassLevel",
                                     "pleasePassLevel",
                                     "liaojichuzhan",
                                     "danmuchuzhan",
                                     "hujiachuzhan",
                                     "label_cha",
                                     "btn_getted_text",
                                     "refresh_text",
                                     "refresh_time",
                                     "refresh_need_time_text",
                                     "zhuanpan_tips_began",
                                     "zhuanpan_tips_end",
                                     "zhuanlun_shuaxin_tips",
                                     "succ_tili",
                                     "succ_coin",
                                     "fullTiLi",
                                     "notsave",
                                     "LoginGetSuccess"};
    // A run of keys that differ in their number; first and last both belong to it.
    struct Family {
        const char* format;
        int first;
        int last;
    };
    // %02d pads to two digits: the first family gives planeinfo_01 to planeinfo_09, and the last
    // one starts at canlockplane06. The five together add 38 keys to the 31 plain ones.
    const Family families[] = {{"planeinfo_%02d", 1, 9},
                               {"leitingxing_%02d", 1, 9},
                               {"BaoXiang_item%02d", 1, 12},
                               {"notcailiao%02d", 1, 4},
                               {"canlockplane%02d", 6, 9}};
    for (const Family& family : families) {
        for (int n = family.first; n <= family.last; ++n) {
            // The longest key, such as BaoXiang_item12, has 15 characters. snprintf would silently
            // cut a key of 32 or more, and the test would then look up the wrong name.
            char key[32];
            std::snprintf(key, sizeof key, family.format, n);
            keys.emplace_back(key);
        }
    }
    return keys;
}

class ShippedTextTable : public EngineFixture {
protected:
    // The table goes first, while the engine it was loaded under is still up.
    void TearDown() override {
        StringHelper::destroyInstance();
        EngineFixture::TearDown();
    }
};

TEST_F(ShippedTextTable, EveryKeyTheScreensAskForHasAText) {
    engine::FileUtils::getInstance()->setSearchPaths({VANTOR_TEST_ASSETS});
    StringHelper* table = StringHelper::getInstance();
    for (const std::string& key : shippedKeys()) {
        // EXPECT rather than ASSERT, so that one run names every key without a text.
        EXPECT_NE(table->getString(key), "") << key;
    }
}

TEST_F(ShippedTextTable, TextsFollowedByANumberEndInABlank) {
    // The level list and the refresh timer append a number to these texts.
    engine::FileUtils::getInstance()->setSearchPaths({VANTOR_TEST_ASSETS});
    StringHelper* table = StringHelper::getInstance();
    for (const char* key : {"pleasePassLevel", "refresh_time"}) {
        const std::string text = table->getString(key);
        // back() on an empty string is undefined, so an empty text has to end the test here.
        ASSERT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.back(), ' ') << key;
    }
}

} // namespace
