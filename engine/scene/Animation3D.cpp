/*
 * Finds one clip in a loaded model and wraps it in an object that also holds a share of the model,
 * because the clip is a bare pointer into the model's own list.
 */
#include "scene/Animation3D.h"

#include "base/Log.h"
#include "scene/ModelReader.h"

namespace engine {

Animation3D::Animation3D(std::shared_ptr<const ModelData> model, const ModelClip* clip)
    : _model(std::move(model)), _clip(clip) {}

bool Animation3D::init() {
    return _model && _clip;
}

Animation3D* Animation3D::create(const std::string& file, const std::string& name) {
    std::shared_ptr<const ModelData> model = ModelReader::load(file);
    if (!model) {
        return nullptr;
    }
    int index = model->findClip(name);
    // Only an empty name falls back to clip 0; a misspelt one fails below instead of playing the
    // wrong clip.
    if (index < 0 && name.empty() && !model->clips.empty()) {
        index = 0;
    }
    if (index < 0) {
        log("Animation3D: model \"%s\" has no animation \"%s\"", file.c_str(), name.c_str());
        return nullptr;
    }
    // Must be taken before the next line moves `model` away. The move hands over the shared_ptr,
    // not the ModelData, so the address stays good.
    const ModelClip* clip = &model->clips[static_cast<std::size_t>(index)];
    return createAutoreleased<Animation3D>(std::move(model), clip);
}

} // namespace engine
