#pragma once

#include "battle/GameEntity.h"

#include <string>

/// The slowly wobbling model of a wingman in the wingman bay, the same wobble as the hangar's
/// Plane. The bay makes the three by their own names (LiaoJi01, LiaoJi02, LiaoJi03) through
/// engine::createAutoreleased; a missing model is logged and shows nothing.
class LiaoJiModel : public GameEntity {
public:
    bool init() override;
    /// Advances the wobble by a fixed step per frame (not per second).
    void update(float dt) override;

    /// 0, 1 or 2: the profile wingman shown.
    int getIndex() const { return _index; }
    double getBobPhase() const { return _bobPhase; }
    engine::Vec3 getBaseRotation() const { return _baseRotation; }
    const std::string& getModelFile() const { return _modelFile; }
    const std::string& getTextureFile() const { return _textureFile; }

protected:
    explicit LiaoJiModel(int index) : _index(index) {}

    int _index = 0;
    double _bobPhase = 0;
    engine::Vec3 _baseRotation;
    std::string _modelFile;
    std::string _textureFile;
};

/// Wingman 0 in the bay.
class LiaoJi01 : public LiaoJiModel {
protected:
    LiaoJi01() : LiaoJiModel(0) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};

/// Wingman 1 in the bay.
class LiaoJi02 : public LiaoJiModel {
protected:
    LiaoJi02() : LiaoJiModel(1) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};

/// Wingman 2 in the bay.
class LiaoJi03 : public LiaoJiModel {
protected:
    LiaoJi03() : LiaoJiModel(2) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
