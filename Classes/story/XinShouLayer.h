#pragma once

#include "base/Math.h"
#include "base/RefPtr.h"
#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"
#include "story/TalkLines.h"

#include <string>
#include <vector>

namespace engine {
namespace ui {
class ImageView;
class Text;
} // namespace ui
} // namespace engine

class GuideLayer;

/// One step of the new-player guide: Yuki's talk in the lower box (typed out, waiting loops,
/// taps to hurry it), then the highlight (GuideLayer) over the button the player must press
/// next. A battle running below is paused for the talk and resumes when the highlight ends.
///
/// The talk file is chosen by the level manager's guide step (guide::talkFile); the layer is
/// named "XinShouLayer" and tagged with that step. While the talk runs the back key does
/// nothing: the guide is followed, not dismissed.
class XinShouLayer : public ModalLayer {
public:
    static constexpr const char* kName = "XinShouLayer";

    /// `parentLayer` (may be null: the running scene) receives the talk in DoModal; the
    /// rectangle (design coordinates) is the highlight that follows it. Null when the layout
    /// "XinShouUIXLayer/XinShouUIXLayer.json" cannot be loaded (logged).
    static XinShouLayer* create(engine::Node* parentLayer, float x, float y, float width,
                                float height);
    void DoModal();
    void HideModal() override;
    void onBackKey() override;

    /// The talk file's text for the current guide step; empty when the step has no file or it
    /// cannot be read.
    std::string readJsonToVector();
    /// Reads the talk lines (readTalkLines); a step without lines goes straight to the
    /// highlight.
    void jsonBinding();

    /// Talk states: 0 created, 1 centred, 2 unfolding, 3 flashing, 6 typing, 7 typed,
    /// 4 / 5 waiting loops, 8 over.
    int getTalkState() const { return talkState; }
    GuideLayer* getGuideLayer() const;
    const std::vector<info_XinShounode>& getLines() const { return _lines; }

    void nodePlay(const info_XinShounode& line);
    void gotoNextNode();
    void wordShowUpdate(float dt);
    void XinShouLayer_Click_Callback();

    void Donghua_kGoCenter();
    void Donghua_kZhankai();
    void Donghua_kShanshuo_Down();
    void Donghua_kDownShow();
    void Donghua_kWaiting_Down();
    void Donghua_kOver();
    void duihuaOver();

protected:
    XinShouLayer(engine::Node* parentLayer, const engine::Rect& rect);
    ~XinShouLayer() override;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    bool init() override;

private:
    engine::WeakPtr<engine::Node> _parent;
    engine::Rect _rect;
    std::vector<info_XinShounode> _lines;
    engine::ui::ImageView* _face = nullptr;
    engine::ui::Text* _name = nullptr;
    engine::ui::Text* _content = nullptr;
    static int& liveTalks();
    bool _counted = false; // counted in liveTalks
    std::string _typed;    // the current line as it fits its box
    int talkState = 0;
    int lineIndex = 0;
    int shownChars = 0;
    int waitBudget = 5;
    float _fontSize = 0;      // the content label's size in the layout
    bool _overAsked = false;  // Donghua_kOver is scheduled
    bool _overPlayed = false; // the closing animation has started
    bool _finished = false;   // duihuaOver ran
    engine::WeakPtr<GuideLayer> _guide;
    /// The highlight made without a parent, held until DoModal puts it on the scene.
    engine::RefPtr<GuideLayer> _pendingGuide;
};
