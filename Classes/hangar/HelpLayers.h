#pragma once

#include "shell/ModalLayer.h"

#include "base/WeakPtr.h"

#include <string>

/// An information page over a hangar screen: everything it shows lives in its layout; the code
/// shows it, fades it and closes it through "Button_close". Shown on an empty holder layer,
/// which goes with it, or straight on the running scene without a holder.
class HelpPageLayer : public ModalLayer {
public:
    /// With a holder: added to it, fading in over 0.5 s; without: on the running scene at once.
    void DoModal();
    /// "Button_close": click cue, a 0.5 s fade out, then the page and its holder go (once: a
    /// second tap during the fade does nothing).
    void Button_close_Callback();

protected:
    explicit HelpPageLayer(engine::Node* holder) : _holder(holder) {}
    bool initPage(const std::string& name, const std::string& layoutFile);

private:
    engine::WeakPtr<engine::Node> _holder;
};

/// The plane introduction page of the hangar ("Button_jieshao").
class JieShaoHelpLayer : public HelpPageLayer {
public:
    static constexpr const char* kLayoutFile = "JieShaoHelpUIXLayer/JieShaoHelpUIXLayer.json";
    /// Null when the layout cannot be read (logged).
    static JieShaoHelpLayer* create(engine::Node* holder);
    bool init() override;

protected:
    using HelpPageLayer::HelpPageLayer;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};

/// The property help page of the fighter level-up screen ("Button_help"); it carries its own
/// tap feedback.
class ShuXingHelpLayer : public HelpPageLayer {
public:
    static constexpr const char* kLayoutFile = "ShuXingHelpUIXLayer/ShuXingHelpUIXLayer.json";
    /// Null when the layout cannot be read (logged).
    static ShuXingHelpLayer* create(engine::Node* holder);
    bool init() override;

protected:
    using HelpPageLayer::HelpPageLayer;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
