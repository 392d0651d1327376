#pragma once

/// A screen the back key reaches when no pop-up is in front of it (the game layer directly
/// under the running scene).
class BackKeyScreen {
public:
    virtual ~BackKeyScreen() = default;
    /// What the screen's back does; screens tap their own back button (tapWidget), so the
    /// key passes the same gate as a finger.
    virtual void onBackKey() = 0;
};

/// Where the phone's back key goes (Escape on the desktop): the pop-up in front
/// (ModalLayer::onBackKey), else the running screen (BackKeyScreen::onBackKey). During a
/// scene change it does nothing.
namespace BackKeyRouter {
/// Listens for the host's back key; the start-up calls it once per run.
void install();
/// Sends one press where it belongs now.
void route();
} // namespace BackKeyRouter
