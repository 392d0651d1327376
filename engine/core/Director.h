#pragma once

#include "base/Math.h"
#include "base/Ref.h"

#include <functional>
#include <memory>

namespace engine {

class Scene;
class Scheduler;
class TransitionScene;
class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class RenderBackend;

/// The running scene and the frame.
///
/// `mainLoop(dt)` is the frame: advance the game clock, apply a pending scene change, scheduler
/// update (actions first, then per-frame updates by priority, then timers), visit the running
/// scene and hand it to the frame drawer, drain the autorelease pool. The host calls it with
/// the real frame time (capped); headless runs and tests with 1/60 s.
///
/// Scene changes: the old scene gets onExitTransitionDidStart, onExit and cleanup, then the new
/// one onEnter and onEnterTransitionDidFinish. With a transition scene (TransitionFade) the
/// transition runs first and swaps the scenes itself; see TransitionScene.
class Director : public Ref {
public:
    enum class Projection { _2D, _3D };

    static Director* getInstance();
    /// The director if one exists, without creating one: for destructors and teardown paths.
    static Director* getExistingInstance();
    /// Ends the running scene (its onExit and cleanup run), stops every timer, action and
    /// listener and drains the pool; the next `getInstance` starts afresh. Hosts call it at
    /// exit, tests between cases.
    static void destroyInstance();
    /// `hook` runs at every destroyInstance, after the scenes have ended and while the
    /// scheduler still exists: for process-wide lists of nodes outside the scene graph that
    /// must be emptied before the engine goes. Hooks run in the order they were added.
    static void addTeardownHook(std::function<void()> hook);

    /// Makes `scene` the first running scene. Like every scene change it takes effect at the
    /// start of the next frame: the old scene exits (and is cleaned up), the new one enters.
    /// Until then getRunningScene() is the old one (null before the first scene).
    void runWithScene(Scene* scene);
    /// Replaces the running scene; pass a fade transition to fade between the two. A second
    /// change asked for before the first took effect wins; the first scene is cleaned up and
    /// dropped. A change that comes while a transition runs ends that transition at once.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    void mainLoop(float dt);
    /// Number of frames stepped since start.
    unsigned long getTotalFrames() const { return _totalFrames; }

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view; }
    /// The design size (1080 x 1920 for the game; the frame size while none is set); zero
    /// without a view.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    /// The projection matrix (projection times view) of the current projection for the design
    /// size: both map the design rectangle at z = 0 onto the whole clip space (-1..1), y up.
    /// 2D: orthographic, z from -1024 to 1024. 3D: 60 degree vertical field of view, the eye on
    /// the axis through the design centre at getZEye() above z = 0, looking down -z.
    Mat4 getProjectionMatrix() const;
    /// Distance of the 3D camera from the z = 0 plane, in design units (about 1663 for a 1920
    /// high design).
    float getZEye() const;

    /// Target frame interval in seconds (1/60 by default); the host paces frames with it.
    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }
    /// Stops / restarts the frame loop: while stopped, `mainLoop` does nothing.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    /// Asks the host to leave its frame loop (the desktop's way of quitting).
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    /// Hook called after the frame was drawn; set by hosts that want to see the frame (none in
    /// plain tests).
    void setFrameDrawer(std::function<void(Scene*)> drawer) { _frameDrawer = std::move(drawer); }

    /// The frame's command list: each frame it is cleared, given the view-projection (the
    /// projection matrix, then clip space onto design coordinates) and filled by visiting the
    /// running scene.
    Renderer& getRenderer() { return *_renderer; }
    /// Where frames go (an SDL window, an offscreen surface); null (the default) draws nothing,
    /// visiting still runs. Hosts set it after creating their window and clear it before
    /// closing it.
    void setRenderBackend(std::shared_ptr<RenderBackend> backend) { _backend = std::move(backend); }
    RenderBackend* getRenderBackend() const { return _backend.get(); }

private:
    friend class TransitionScene;

    Director();
    ~Director() override;
    void setNextScene();
    void drawScene();
    /// Ends the scenes and releases the services; the destructor of the singleton's teardown.
    void shutdown();
    /// Called by a transition at its end: `scene` becomes the running scene at once and the
    /// transition is released at the end of the frame.
    void transitionDidFinish(TransitionScene* transition, Scene* scene);

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    GLView* _view = nullptr;
    Projection _projection = Projection::_3D;
    double _animationInterval = 1.0 / 60.0;
    bool _animating = true;
    bool _endRequested = false;
    unsigned long _totalFrames = 0;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    std::function<void(Scene*)> _frameDrawer;
    std::unique_ptr<Renderer> _renderer;
    std::shared_ptr<RenderBackend> _backend;
};

} // namespace engine
