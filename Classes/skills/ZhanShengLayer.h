#pragma once

#include "base/RefPtr.h"
#include "battle/TransformingBody.h"

#include <string>

namespace engine {
class Animate3D;
class FiniteTimeAction;
} // namespace engine

/// The transforming body of hero 5 and of boss model 15: the robot fighter "Planemodel/014.c3b"
/// in the profile's colour, which unfolds into a robot, attacks and folds back. The hero wears
/// it from creation and the transformation skill starts it; the boss unfolds at once and
/// attacks for ever.
///
/// The clip of the model: plane to robot over 0 … 3.3 s, the attack 3.3 … 5 s, the way back
/// 5 … 8.33 s. Each step stops what the model was playing; while the battle is paused the
/// model's actions are held.
class ZhanShengLayer : public TransformingBody {
public:
    enum Stage { kPlane = 0, kToRobot = 1, kAttack = 2, kToPlane = 3 };

    static constexpr const char* kModelFile = "Planemodel/014.c3b";
    /// Tag of the step running on the model.
    static constexpr int kStepActionTag = 0x2d15;

    /// Null (logged) when the model cannot be loaded; a missing skin or light picture is
    /// logged and the body drawn without it.
    static ZhanShengLayer* create();
    bool init() override;
    /// Fills the six colour pictures, blue … white.
    void initRes();

    /// Unfold: clip 0 … 3.3 s played in 1.5 s while the model grows to twice its plane size
    /// over 1 s, the cue effect_robot_01, then robotAttack. Called by the transformation skill.
    void planeToRobot();
    /// Clip 3.3 … 5 s played in 0.5 s, ten times (5 s), then robotToPlane.
    void robotAttack();
    /// Fold back: clip 5 … 8.33 s at its own speed while the model shrinks to its plane size
    /// over 3 s, the cue effect_robot_02.
    void robotToPlane();
    /// The boss: the unfold, then robotAttack_boss.
    void planeToRobot_boss();
    /// The 0.5-s attack for ever.
    void robotAttack_boss();

    /// Per frame: the highlight moves on by 0.01 and the model's actions are held while the
    /// battle is paused (`dt` is not used).
    void update(float dt) override;

    /// The picture of colour type 1 … 6 (blue, orange, yellow, green, violet, white); any
    /// other value orange.
    const std::string& skinFor(int colorType) const;

    /// The model (a child, never null after init). Its owner may set its rotation and scale
    /// before the first step; the scale then is the plane size the steps grow from.
    engine::Sprite3D* getModel() const { return _model; }
    /// The clip segment of the step running now (null before the first step).
    engine::Animate3D* getCurrentSegment() const { return _segment.get(); }
    Stage getStage() const { return _stage; }
    const std::string& getSkinFile() const { return _skinFile; }

protected:
    ZhanShengLayer() = default;
    ~ZhanShengLayer() override;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    /// Stops the running step; the first step taken from the plane form records its size.
    void beginStep(Stage stage);
    /// The clip from `from` for `length` seconds, played in `seconds` (kept as the current
    /// segment); without a clip a wait of `seconds`.
    engine::FiniteTimeAction* segment(float from, float length, float seconds);
    void unfold(bool boss);

    engine::RefPtr<engine::Animate3D> _segment;
    std::string _skins[6];
    std::string _skinFile;
    Stage _stage = kPlane;
    float _planeScale = 1; // the model's scale in plane form
    bool _heldForPause = false;
};
