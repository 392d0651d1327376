#pragma once

#include "core/Director.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
namespace ui {
class Button;
class Widget;
} // namespace ui
} // namespace engine

/// The one pop-up mechanism of the game: message and chest windows, the shops, the pause and
/// revive windows. A pop-up is a layer holding one layout; while it is on stage it swallows
/// every touch its widgets do not take, so the screen below cannot be used, and the back key
/// reaches it first (BackKeyRouter).
///
/// Subclasses load their layout with `initModal`, bind their buttons with `bindButton`, show
/// themselves with `showModal` and leave with `closeModal` (fade out, then `HideModal`).
class ModalLayer : public engine::Layer {
public:
    /// Above everything a screen draws (its tap feedback sits at 9999).
    static constexpr int kZOrder = 10000;

    /// The pop-up in front on the running scene that is not already closing; null when none.
    static ModalLayer* topModal();

    /// What the back key does while this pop-up is in front: a tap on the centre of the button
    /// `backButtonName()`, so the key passes the same gate as a finger (a hidden or disabled
    /// button does nothing).
    virtual void onBackKey();
    /// The button the back key taps; "Button_close" unless a pop-up says otherwise.
    virtual std::string backButtonName() const { return "Button_close"; }

    /// Fades the root out over `seconds`, then calls HideModal; once only (a second close, a tap
    /// during the fade, does nothing).
    void closeModal(float seconds = 0.5f);
    /// A close button's answer: the click cue, then closeModal(seconds); nothing while closing.
    void closeWithClick(float seconds = 0.5f);
    /// Removes the pop-up from its parent at once; after setRemoveHolder(true), the holder layer
    /// it was shown in goes too once empty.
    virtual void HideModal();

    /// From now on touches pass through the pop-up (its blocker and its layout's root): for a
    /// pop-up that is done but stays on stage a moment longer, such as a finished guide talk.
    void letTouchesThrough();

    engine::ui::Widget* getRoot() const { return _root; }
    bool isClosing() const { return _closing; }

    void onEnter() override;
    void onExit() override;

protected:
    ModalLayer() = default;

    /// Names the layer `name` and loads `layoutFile` as its root; false (logged by the reader)
    /// when the layout cannot be read.
    bool initModal(const std::string& name, const std::string& layoutFile);
    /// The button `name` of the layout; null (logged) when there is none.
    engine::ui::Button* findButton(const std::string& name) const;
    /// Calls `handler` when a touch ends on the button `name` (found by `findButton`).
    engine::ui::Button* bindButton(const std::string& name, std::function<void()> handler);
    /// Adds the pop-up to `parent` (the running scene when null) at kZOrder; the root fades in
    /// from transparent over `fadeSeconds` (0: shown at once), and `whenShown` runs when the
    /// fade ends unless the pop-up is closing by then. False (logged) when there is no parent.
    bool showModal(engine::Node* parent, float fadeSeconds,
                   std::function<void()> whenShown = nullptr);
    /// An empty holder layer the pop-up was shown in is removed with it by HideModal.
    void setRemoveHolder(bool flag) { _removeHolder = flag; }

    const std::string& layoutFile() const { return _layoutFile; }

private:
    std::string _layoutFile;
    engine::ui::Widget* _root = nullptr;                    // a child of the pop-up
    engine::EventListenerTouchOneByOne* _blocker = nullptr; // held by the dispatcher
    bool _closing = false;
    bool _removeHolder = false;
};

/// Opens the pop-up `Popup` (made by `Popup::create(holder)`, shown by its `DoModal`) on a new
/// holder layer in the running scene, the way every screen opens its pop-ups. Null when there is
/// no scene or the pop-up cannot be made (logged by it).
template <class Popup> Popup* openPopup() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    engine::Layer* holder = engine::Layer::create();
    Popup* popup = Popup::create(holder);
    if (popup) {
        popup->DoModal();
        scene->addChild(holder, ModalLayer::kZOrder);
    }
    return popup;
}

/// A tap (began and ended at once) on the centre of `widget`, dispatched like a finger's, so
/// whatever covers the widget takes it instead. Nothing when the widget is null, hidden (it or
/// a parent) or disabled.
void tapWidget(engine::ui::Widget* widget);
