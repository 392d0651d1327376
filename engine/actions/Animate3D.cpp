/*
 * Plays part of a clip by posing the nodes of a Sprite3D. Starting the action resolves each clip
 * track to a node index of the sprite; every update then turns progress into a clip time, samples
 * the tracks there and writes the poses. The two steps share _nodes, which runs parallel to the
 * clip's tracks. Speed changes only the action's duration, not the clip range.
 */
#include "actions/Animate3D.h"

#include "base/Log.h"
#include "scene/Sprite3D.h"

#include <algorithm>

namespace engine {

Animate3D::Animate3D(Animation3D* animation, float fromTime, float segment)
    : _animation(animation) {
    const float length = animation ? animation->getDuration() : 0;
    // Only the start is clamped to the clip. The segment is merely kept from being negative, so
    // _from + _segment may lie past the clip's end.
    _from = std::clamp(fromTime, 0.0f, length);
    _segment = segment > 0 ? segment : 0;
    _clipTime = _from;
    initWithDuration(_segment);
}

Animate3D* Animate3D::create(Animation3D* animation) {
    return create(animation, 0, animation ? animation->getDuration() : 0);
}

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float segment) {
    if (!animation) {
        log("Animate3D: no animation to play");
        return nullptr;
    }
    return createAutoreleased<Animate3D>(animation, fromTime, segment);
}

void Animate3D::setSpeed(float speed) {
    // Written as a negated test so that NaN is refused too.
    if (!(speed > 0)) {
        log("Animate3D: speed %g refused (must be above 0)", static_cast<double>(speed));
        return;
    }
    _speed = speed;
    // Derived from _segment rather than the current duration, so repeated calls do not compound: a
    // 2 s segment lasts 1 s at speed 2, then 0.5 s at speed 4.
    setDuration(_segment / _speed);
}

Animate3D* Animate3D::clone() const {
    Animate3D* copy = create(_animation.get(), _from, _segment);
    if (copy) {
        copy->setSpeed(_speed);
    }
    return copy;
}

void Animate3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared before the early return, so indices found for an earlier target are not used on this
    // one.
    _nodes.clear();
    auto* sprite = dynamic_cast<Sprite3D*>(target);
    const ModelClip* clip = _animation->getClip();
    if (!sprite || !clip) {
        return;
    }
    const ModelData& source = *_animation->getModel();
    const bool sameModel = sprite->getModel().get() == &source;
    for (const ModelTrack& track : clip->tracks) {
        const std::string& name = source.nodes[static_cast<std::size_t>(track.node)].name;
        // A track's node index is valid only in the clip's own model; another model is matched by
        // node name. Misses are stored as well, to keep one entry per track.
        _nodes.push_back(sameModel ? track.node : sprite->findModelNode(name));
    }
}

void Animate3D::update(float t) {
    auto* sprite = dynamic_cast<Sprite3D*>(_target);
    if (!sprite || !sprite->getModel()) {
        return;
    }
    // From 1 with a segment of 2, t = 0.25 gives clip time 1.5.
    _clipTime = _from + _segment * t;
    const ModelClip& clip = *_animation->getClip();
    const ModelData& model = *sprite->getModel();
    for (std::size_t i = 0; i < clip.tracks.size() && i < _nodes.size(); ++i) {
        const int node = _nodes[i];
        if (node < 0) {
            continue;
        }
        const ModelTrack& track = clip.tracks[i];
        // The rest pose comes from the sprite's own model, not from the clip's.
        const ModelNode& rest = model.nodes[static_cast<std::size_t>(node)];
        sprite->setModelNodePose(node,
                                 sampleModelKeys(track.translation, _clipTime, rest.translation),
                                 sampleModelKeys(track.rotation, _clipTime, rest.rotation),
                                 sampleModelKeys(track.scale, _clipTime, rest.scale));
    }
}

} // namespace engine
