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

    /// The clock at noon of the local calendar day (y, m, d + offset); the day is normalised, so
    /// an offset runs over months and years.
    static void setToday(const Date& date, int offset = 0) {
        std::tm local{};
        local.tm_year = date.year - 1900;
        local.tm_mon = date.month - 1;
        local.tm_mday = date.day + offset;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        engine::Clock::useFixed(static_cast<double>(std::mktime(&local)));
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
