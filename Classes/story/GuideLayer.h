#pragma once

#include "base/Color.h"
#include "base/Math.h"
#include "scene/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Event;
class Renderer;
class Sprite;
class Touch;
} // namespace engine

/// The highlight of a guide step: the screen darkened but for one rectangle (the button the
/// player must press next), a blinking frame on it and a pointer. Touches outside the
/// rectangle are swallowed; one inside reaches what lies below, and when it ends there the
/// highlight goes (and a paused battle runs on).
///
/// The node is named "GuideLayer" and tagged with the guide step it shows (the level
/// manager's step when it was made). Its rectangle is in design coordinates of the screen
/// (1080 x 1920, origin bottom left), wherever the node is attached.
class GuideLayer : public engine::Node {
public:
    static constexpr const char* kName = "GuideLayer";
    /// The default mask: black at alpha 192.
    static GuideLayer* create(const engine::Rect& rect);
    static GuideLayer* create(const engine::Rect& rect, const engine::Color4B& colour);

    const engine::Rect& getRect() const { return _rect; }

    /// Drawn in screen coordinates whatever the transform of the node it hangs under.
    using engine::Node::visit;
    void visit(engine::Renderer& renderer, const engine::Mat4& parentTransform) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    /// Step 1's finger: plays the finger animation, and ends the highlight 2 s later.
    void xinshou_shouzhi_active();
    /// Ends the highlight: removed from its parent; a battle that is running resumes.
    void xinshou_shouzhi_end();

protected:
    GuideLayer() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    using engine::Node::init;
    bool init(const engine::Rect& rect, const engine::Color4B& colour);

private:
    engine::Rect _rect;
    engine::Color4B _colour;
    engine::EventListenerTouchOneByOne* _listener = nullptr;
    engine::Node* _pointer = nullptr; // a child: the finger (step 1) or the arrow
    bool _ended = false;
};
