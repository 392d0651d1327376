#pragma once

#include "armature/ArmatureAnimation.h"
#include "armature/Bone.h"
#include "base/RefPtr.h"
#include "base/RefVector.h"
#include "scene/Node.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

struct ArmatureData;

/// A skeletal animation on stage: the bones of an armature of `ArmatureDataManager` as child
/// nodes (bone coordinates are relative to the armature's position), and the player of its
/// movements (`getAnimation()`).
///
/// The animation advances in `update(dt)`, which the armature schedules every frame while it is
/// on stage; paused or off-stage time does not count. A subclass that overrides `update` calls
/// `Armature::update` to keep the animation going.
class Armature : public Node {
public:
    /// An armature with no bones (a node that plays nothing), e.g. a carrier for particles.
    static Armature* create();
    /// The armature `name` of the loaded files; null with a log line when none has that name.
    static Armature* create(const std::string& name);

    bool init() override;
    /// Builds the bones of armature `name` (empty: no bones) in their setup pose, each showing
    /// its first display. False (logged) when no loaded file has an armature of that name.
    virtual bool init(const std::string& name);

    /// The bone of that name, or null.
    Bone* getBone(const std::string& name) const;
    /// Every bone, in the order of the data (parents before children).
    const RefVector<Bone>& getBones() const { return _bones; }
    ArmatureAnimation* getAnimation() const { return _animation.get(); }
    /// The armature's data (null for an empty armature).
    const std::shared_ptr<const ArmatureData>& getArmatureData() const { return _data; }
    /// The armature's name in its file (empty for an empty armature).
    const std::string& getArmatureName() const { return _armatureName; }

    /// Advances the animation by `dt` seconds.
    void update(float dt) override;
    void onEnter() override;

protected:
    Armature() = default;
    ~Armature() override;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

private:
    Node* makeDisplay(const BoneData& bone, int index) const;

    std::shared_ptr<const ArmatureData> _data;
    std::string _armatureName;
    RefVector<Bone> _bones;
    std::map<std::string, Bone*> _boneByName;
    RefPtr<ArmatureAnimation> _animation;
};

} // namespace engine
