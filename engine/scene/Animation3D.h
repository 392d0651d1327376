#pragma once

#include "base/Ref.h"
#include "scene/ModelData.h"

#include <memory>
#include <string>

namespace engine {

/// One animation clip of a model file, ready for Animate3D.
class Animation3D : public Ref {
public:
    /// The clip `name` of the model `file`. The empty name asks for the unnamed clip, or for
    /// the file's first clip when it has no unnamed one. Null with a log line naming the file
    /// when the file cannot be read or has no such clip.
    static Animation3D* create(const std::string& file, const std::string& name = std::string());

    /// Length of the clip in seconds.
    float getDuration() const { return _clip ? _clip->duration : 0; }
    const ModelClip* getClip() const { return _clip; }
    const std::shared_ptr<const ModelData>& getModel() const { return _model; }

    bool init();

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    Animation3D(std::shared_ptr<const ModelData> model, const ModelClip* clip);

private:
    std::shared_ptr<const ModelData> _model;
    const ModelClip* _clip = nullptr; // owned by _model
};

} // namespace engine
