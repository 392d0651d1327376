#pragma once

#include "base/Math.h"
#include "base/Ref.h"

#include <string>

namespace engine {

enum class ResolutionPolicy {
    /// The whole design area, scaled uniformly, letter-boxed in the frame.
    SHOW_ALL,
};

/// The view the game draws into: a frame size in pixels (a window, an offscreen surface or
/// nothing at all) and the design resolution mapped onto it.
class GLView : public Ref {
public:
    /// A view with a frame of `rect` (the size is what counts) and a zoom for desktop windows.
    static GLView* createWithRect(const std::string& name, const Rect& rect,
                                  float frameZoom = 1.0f);

    const std::string& getViewName() const { return _name; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    float getFrameZoomFactor() const { return _frameZoom; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    /// Visible part of the design area: all of it under SHOW_ALL.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// Pixels per design point, and the letter-boxed viewport in frame pixels (y down).
    float getScale() const { return _scale; }
    const Rect& getViewportRect() const { return _viewport; }
    /// Frame pixels (origin top-left, y down) to design coordinates (origin bottom-left, y up).
    Vec2 frameToDesign(const Vec2& framePoint) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

protected:
    GLView() = default;
    bool init() { return true; }

private:
    void updateViewport();
    std::string _name;
    Size _frameSize;
    float _frameZoom = 1.0f;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    float _scale = 1.0f;
    Rect _viewport;

    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
