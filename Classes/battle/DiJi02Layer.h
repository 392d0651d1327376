#pragma once

#include "battle/TransformingBody.h"

#include <string>

/// The animated body that replaces enemy model 2: the model with its own animation clip and a
/// highlight sweeping across it. Created by Enemyies and Bosses.
class DiJi02Layer : public TransformingBody {
public:
    /// Null (logged) when the model cannot be loaded; a missing texture or light picture is
    /// logged and the body drawn without it.
    static DiJi02Layer* create(const std::string& modelFile, const std::string& textureFile);
    bool init() override;
    /// The opening 0.5 s of the model's clip, looped for ever on the sprite (tag
    /// kRobotActionTag); stops what was playing. Nothing when the model has no clip.
    void planeToRobot();
    static constexpr int kRobotActionTag = 0x2d02;
    /// One frame: the wave phase grows by 0.01 and the highlight moves on by the same step
    /// (per frame, not per second; `dt` is not used). Scheduled by init.
    void update(float dt) override;

    /// The model drawn by the body (a child, never null after init).
    engine::Sprite3D* getSprite() const { return _model; }
    float getWavePhase() const { return _wavePhase; }
    const std::string& getModelFile() const { return _modelFile; }
    const std::string& getTextureFile() const { return _textureFile; }

protected:
    DiJi02Layer(const std::string& modelFile, const std::string& textureFile)
        : _modelFile(modelFile), _textureFile(textureFile) {}
    ~DiJi02Layer() override;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    std::string _modelFile;
    std::string _textureFile;
    float _wavePhase = 0;
};
