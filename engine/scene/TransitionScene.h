#pragma once

#include "scene/Scene.h"

namespace engine {

/// A scene that runs between two scenes: `Director::replaceScene(transition)` with the
/// incoming scene inside it.
///
/// The director starts it at the start of a frame, in place of the running scene, which then
/// gets onExitTransitionDidStart. The transition counts its own time (scheduler time, from the
/// frame it starts). When its time reaches the swap point the outgoing scene gets onExit and
/// cleanup and the incoming one onEnter; when it reaches the duration the incoming scene gets
/// onEnterTransitionDidFinish and becomes the running scene at once, in that frame. Until
/// then getRunningScene() is the transition, and touches go to neither scene.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return _inScene; }
    /// The scene being left; null once it has exited.
    Scene* getOutScene() const { return _outScene; }
    /// Seconds.
    float getDuration() const { return _duration; }
    /// Seconds since the start.
    double getElapsed() const { return _elapsed; }
    /// Whether the outgoing scene has left and the incoming one entered.
    bool isSwapped() const { return _swapped; }

    /// Runs the rest of the transition at once: the swap if still due, then the end. The
    /// director calls it when another scene change comes before the end.
    void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    /// Visits the scene on stage (outgoing, then incoming), then the transition's own children
    /// on top.
    using Node::visit;
    void visit(Renderer& renderer, const Mat4& parentTransform) override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;
    /// `swapAt` is the fraction of `duration` at which the scenes swap (0..1).
    bool initWithDuration(float duration, Scene* scene, float swapAt);
    /// Called every tick with the progress in 0..1 (1 at the end); subclasses animate with it.
    virtual void onProgress(float progress);

private:
    friend class Director;
    void setOutScene(Scene* scene);
    void swapScenes();

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0;
    float _swapAt = 0.5f;
    double _elapsed = 0;
    bool _swapped = false;
    bool _finished = false;
};

} // namespace engine
