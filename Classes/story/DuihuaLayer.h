#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"
#include "story/TalkLines.h"

#include <string>
#include <vector>

namespace engine {
class Armature;
namespace ui {
class ImageView;
class Text;
} // namespace ui
} // namespace engine

/// The story dialogue before a level, over the level map or the task board: the speakers take
/// turns in the upper and the lower box (portrait by speaker and mood, name, text typed out a
/// character every 0.1 s), a waiting indicator loops up to ten times or until a tap, then the
/// next line follows. "Button_skip" (and the back key) jumps to the closing animation; when it
/// ends the pre-battle item shop opens. Exactly one item shop per dialogue, whatever is tapped
/// while it closes.
///
/// The file comes from the profile: main level n "effect/levelNotice_plane/story/
/// level_%02d_bef.json", side level m ".../zhixianlevel_%02d_bef.json". A file that does not
/// give a line (missing, empty, broken, no lines) is logged and DoModal opens the item shop
/// straight away.
class DuihuaLayer : public ModalLayer {
public:
    static constexpr const char* kName = "DuihuaLayer";
    static constexpr const char* kLayoutFile = "DuihuaNodeUIXLayer/DuihuaNodeUIXLayer.json";
    /// Waiting loops of a line that nobody taps.
    static constexpr int kWaits = 10;
    /// Seconds between two typed characters.
    static constexpr float kTypeInterval = 0.1f;
    /// From the last line typed to the closing animation.
    static constexpr float kLastLineSeconds = 1.0f;

    /// `parentLayer` (may be null: the running scene) receives the dialogue in DoModal. Null when
    /// the layout cannot be read (logged).
    static DuihuaLayer* create(engine::Node* parentLayer);
    /// Shown at once (the boxes' own animations bring it in); without lines, the item shop
    /// instead.
    void DoModal();
    /// Removes the dialogue and opens the item shop; once only.
    void HideModal() override;
    void onExit() override;
    std::string backButtonName() const override { return "Button_skip"; }

    /// The profile's dialogue file for the next battle; empty without a level type.
    static std::string dialogueFile();
    /// The text of that file; empty when it cannot be read.
    std::string readJsonToVector();
    /// Reads the file's lines (readTalkLines); logged when none.
    void jsonBinding();

    /// 0 created, 1 first speaker shown, 2 unfolding, 3 / 4 upper / lower box flashing,
    /// 5 / 7 waiting asked for, 6 / 8 a waiting loop playing, 9 / 11 typing, 10 / 12 typed,
    /// 13 over.
    int getDialogueState() const { return dialogueState; }
    int getLineIndex() const { return lineIndex; }
    int getUpperWaits() const { return upperWaits; }
    int getLowerWaits() const { return lowerWaits; }
    const std::vector<info_Talknode>& getLines() const { return _lines; }

    void nodePlay(const info_Talknode& line);
    void gotoNextNode();
    void wordShowUpdate(float dt);
    void DuihuaLayer_Click_Callback();
    void Button_skip_Callback();

    void Donghua_kGoCenter();
    void Donghua_kZhankai();
    void Donghua_kShanshuo_Up();
    void Donghua_kShanshuo_Down();
    void Donghua_kUpShow();
    void Donghua_kDownShow();
    void Donghua_kWaiting_Up();
    void Donghua_kWaiting_Down();
    void Donghua_kOver();
    void duihuaOver();

protected:
    explicit DuihuaLayer(engine::Node* parentLayer) : _parent(parentLayer) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    bool init() override;

private:
    struct Box {
        engine::ui::ImageView* face = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::Text* content = nullptr;
        float fontSize = 0; // the layout's, before a long line shrinks it
    };
    const info_Talknode* currentLine() const;
    void flash(bool upper);
    void typed(bool upper);
    void waitingEnded(bool upper);
    /// Plays the layout's animation `name`, then `next`; `next` at once when there is none.
    void play(const char* name, void (DuihuaLayer::*next)());

    engine::WeakPtr<engine::Node> _parent;
    std::vector<info_Talknode> _lines;
    std::string _text; // what the current line types: its content, cut to its box if need be
    Box _upper;
    Box _lower;
    engine::Armature* _background = nullptr; // a child
    int lineIndex = 0;
    int upperShown = 0;
    int lowerShown = 0;
    int upperWaits = kWaits;
    int lowerWaits = kWaits;
    int dialogueState = 0;
    bool _overStarted = false;
    bool _hidden = false;
};
