#pragma once

#include "hangar/HangarLaunch.h"

#include "club/ClubRules.h"
#include "club/MainClubLayer.h"
#include "storage/StockKinds.h"

#include "core/Clock.h"
#include "core/UserDefault.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include <cmath>
#include <map>
#include <string>

/// The hangar reached from the title, the club opened from its top bar the way a player does.
class ClubLaunch : public HangarLaunch {
public:
    static constexpr int kAccelerateFrames = 125; // 2 s and a little
    static constexpr int kSlowDownFrames = 310;   // 5 s and a little
    static constexpr int kDealFrames = 60;        // two 0.4-s turns and a little
    static constexpr int kShuffleFrames = 700;    // four turns and 20 swaps of 0.35 s, with room

    void SetUp() override {
        HangarLaunch::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        openHangar();
    }

    static void setWallet(int stamina, int coins, int crystals) {
        profile()->gConfig_setTiLi(cellOf(stamina));
        profile()->gConfig_setCoin(cellOf(coins));
        profile()->gConfig_setCrystal(cellOf(crystals));
    }
    static int stamina() { return profile()->gConfig_returnTiLi()->getValue(); }
    static int coins() { return profile()->gConfig_returnCoin()->getValue(); }

    /// Everything a prize can add to, by prize kind.
    static std::map<int, int> holdings() {
        std::map<int, int> held;
        for (int kind = stock_kind::kFirstItem; kind <= stock_kind::kLastItem; ++kind) {
            held[kind] = profile()->gConfig_returnWuPinItems(kind)->getValue();
        }
        for (int kind = stock_kind::kFirstMaterial; kind <= stock_kind::kLastMaterial; ++kind) {
            held[kind] = profile()->gConfig_returnWuPinItems(kind)->getValue();
        }
        held[101] = crystals();
        held[102] = stamina();
        held[103] = coins();
        return held;
    }

    static MainClubLayer* club() { return front<MainClubLayer>(); }
    static MainClubLayer* clubOnStage() {
        for (engine::Node* holder : scene()->getChildren()) {
            for (engine::Node* child : holder->getChildren()) {
                if (auto* found = dynamic_cast<MainClubLayer*>(child)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    /// The widget `name` of the club (its panels included).
    static engine::ui::Widget* inClub(const std::string& name) {
        MainClubLayer* layer = clubOnStage();
        if (!layer) {
            return nullptr;
        }
        for (engine::Node* child : layer->getChildren()) {
            if (auto* widget = dynamic_cast<engine::ui::Widget*>(child)) {
                if (engine::ui::Widget* found =
                        engine::ui::Helper::seekWidgetByName(widget, name)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    static bool enabled(const std::string& name) {
        engine::ui::Widget* widget = inClub(name);
        return widget && widget->isEnabled();
    }

    void openClub() {
        ASSERT_TRUE(tapHangar("Button_huodong"));
        stepFrames(kSettleFrames);
        ASSERT_NE(club(), nullptr);
    }
    void openWheel() {
        openClub();
        ASSERT_TRUE(tapOnScreen(inClub("Button_zhuanpan")));
        stepFrames(2);
        ASSERT_NE(club()->wheelPanel(), nullptr);
    }
    /// The card panel after its deal; "sec_time" set to `stamp` first (empty: left as it is;
    /// "NOW-n" / "NOW+n": n seconds before / after the clock). What the countdown showed as the
    /// panel opened is kept in `shownAtOpen`.
    void openCards(const std::string& stamp = "0") {
        openClub();
        // The panel opens at the start of a whole second, so the tap's frame cannot cross one.
        engine::Clock::useFixed(std::floor(engine::Clock::now()) + 1);
        if (!stamp.empty()) {
            std::string stored = stamp;
            if (stored.rfind("NOW", 0) == 0) {
                stored = std::to_string(engine::Clock::nowSeconds() + std::stoll(stored.substr(3)));
            }
            engine::UserDefault::getInstance()->setStringForKey(club::refresh_clock::kKey, stored);
        }
        ASSERT_TRUE(tapOnScreen(inClub("Button_baozang")));
        shownAtOpen = screenprobe::text("label_text_refresh");
        stepFrames(kDealFrames);
        ASSERT_NE(club()->cardPanel(), nullptr);
        ASSERT_EQ(club()->cardPhase(), MainClubLayer::CardPhase::kReady);
    }
    std::string shownAtOpen;
    /// The result window's OK, and its fade.
    void confirmWindow() {
        ASSERT_TRUE(tapOnScreen(front<WindowsLayer>()
                                    ? engine::ui::Helper::seekWidgetByName(
                                          front<WindowsLayer>()->getRoot(), "Button_ok")
                                    : nullptr));
        stepFrames(kSettleFrames);
    }
    /// The picture of the message window in front ("" when it has none).
    static std::string windowPicture() {
        auto* window = front<WindowsLayer>();
        auto* picture =
            window ? dynamic_cast<engine::ui::ImageView*>(
                         engine::ui::Helper::seekWidgetByName(window->getRoot(), "Image_windows"))
                   : nullptr;
        return picture ? picture->getTextureFile() : "";
    }
    static std::string storedStamp() {
        return engine::UserDefault::getInstance()->getStringForKey(club::refresh_clock::kKey);
    }
    static std::string now() { return std::to_string(engine::Clock::nowSeconds()); }
};
