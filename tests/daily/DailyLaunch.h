#pragma once

#include "shop/ShopLaunch.h"
#include "support/game/ScreenPixels.h"

#include "daily/MainHuoYueLayer.h"
#include "storage/EncryptValueInt.h"

#include "core/Clock.h"
#include "core/UserDefault.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

/// The hangar reached from the title, with the game clock set to chosen calendar days and the
/// sign-in and task board opened from its top bar.
class DailyLaunch : public ShopLaunch {
protected:
    struct Date {
        int year, month, day;
    };

    /// The clock fixed at noon of the calendar day (y, m, d) + `offset` days, so an offset runs
    /// over months and years. A fixed clock's calendar is the same on every machine.
    static void setToday(const Date& date, int offset = 0) {
        double noon = 0;
        ASSERT_TRUE(engine::Clock::calendarMoment(date.year, date.month, date.day, 12, 0, 0, noon));
        engine::Clock::useFixed(noon + offset * 86400.0);
    }

    static engine::UserDefault* defaults() { return engine::UserDefault::getInstance(); }
    static int stored(const char* key) { return defaults()->getIntegerForKey(key, -99); }
    static Date storedDate() {
        return {stored(MainHuoYueLayer::kYearKey), stored(MainHuoYueLayer::kMonthKey),
                stored(MainHuoYueLayer::kDayKey)};
    }
    static int stock(int kind) { return profile()->gConfig_returnWuPinItems(kind)->getValue(); }

    MainHuoYueLayer* openSignIn() {
        openFromTopBar("Button_huoyue");
        return front<MainHuoYueLayer>();
    }
    static engine::ui::Button* claimButton() {
        return dynamic_cast<engine::ui::Button*>(inFront("btn_sure"));
    }
    /// Opens the sign-in, taps the claim button and closes whatever came up.
    void claimToday() {
        ASSERT_NE(openSignIn(), nullptr);
        tapOnScreen(claimButton());
        stepFrames(kSettleFrames);
        closeAll();
    }

    /// The picture of the running scene as `name`.png in the folder VANTOR_SCREENSHOTS names.
    static void screenshot(const std::string& name) {
        const char* folder = std::getenv("VANTOR_SCREENSHOTS");
        if (!folder || !*folder) {
            return;
        }
        screenpixels::Shot shot = screenpixels::take();
        if (shot.empty() || !shot.write(std::string(folder) + "/" + name + ".png")) {
            ADD_FAILURE() << "no screenshot " << name;
        }
    }
};
