#pragma once

#include "shell/BackKeyRouter.h"

#include "scene/Layer.h"

#include <string>
#include <vector>

namespace engine {
class Scene;
namespace ui {
class Text;
class Widget;
} // namespace ui
} // namespace engine

/// The loading screen: the first scene of every launch. It preloads the pictures, sprite sheets
/// and skeletal animations named in "list.txt", one at a time, shows the share done as "N %",
/// and hands over to the title screen.
class ShanPingLayer : public engine::Layer, public BackKeyScreen {
public:
    /// The back key asks before quitting, as on the title screen; the loading goes on.
    void onBackKey() override;
    static engine::Scene* createScene();
    static ShanPingLayer* create();
    /// Builds the screen from "ShanPingUIXLayer/ShanPingUIXLayer.json"; a missing layout leaves
    /// the screen without a progress text (logged), the loading still runs.
    bool init() override;
    /// Starts the sequence: 0.2 s, `readImageList`, 0.8 s, `startLoading`.
    void onEnter() override;
    void onExit() override;

    /// Reads "list.txt" into the asset list, one name a line, blank lines skipped.
    void readImageList();
    /// Creates the sound manager and the profile, then runs `update` every frame.
    void startLoading();
    /// One step of the loading: shows the progress, hands over when done, or asks for the next
    /// entry when no load is outstanding.
    void update(float dt) override;
    /// Shows `percent` (clamped to 0..100) as "N %" when it differs from the number shown.
    void setProgress(int percent);
    /// Replaces the running scene with the title screen through a 0.5 s fade.
    void tranScene();

    const std::vector<std::string>& getImageList() const { return _imageList; }
    /// Index of the next entry to load (0 .. list size).
    int getLoadPosition() const { return _loadPosition; }
    /// True while one asynchronous load is outstanding.
    bool isBusy() const { return _busy; }

protected:
    ShanPingLayer() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void loadEntry(const std::string& entry);

    std::vector<std::string> _imageList;
    int _loadPosition = 0;
    bool _busy = false;
    bool _handedOver = false;
    engine::ui::Widget* _root = nullptr;       // a child of the layer
    engine::ui::Text* _labelLoading = nullptr; // inside _root
};
