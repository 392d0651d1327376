/*
 * Clips the children by recording the stencil's triangles into a private Renderer and pushing them
 * as a clip on the real one while the children are visited. The stencil is held apart from the
 * children, so the lifecycle calls are passed on to it by hand: after the base class on entry,
 * before it on exit.
 */
#include "scene/ClippingNode.h"

#include <algorithm>

namespace engine {

ClippingNode::~ClippingNode() = default;

ClippingNode* ClippingNode::create() {
    return createAutoreleased<ClippingNode>();
}

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    if (node) {
        node->setStencil(stencil);
    }
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) {
        return;
    }
    // The old stencil has to exit before the assignment below drops this node's reference to it.
    // On a running node the new one is entered at once, since the node's own onEnter has already
    // passed; otherwise onEnter will do it later.
    if (_stencil && _running) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    if (_stencil && _running) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // Written so that NaN fails the comparison and becomes 0, like a negative value.
    _alphaThreshold = threshold >= 0.0f ? std::min(threshold, 1.0f) : 0.0f;
}

void ClippingNode::visit(Renderer& renderer, const Mat4& parentTransform) {
    if (!_visible) {
        return;
    }
    if (!_stencil) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const Mat4 world = parentTransform * getNodeToParentTransform();
    _stencilCommands.clear();
    // The recording must use the same view-projection as the real renderer, or the stencil's shape
    // would land somewhere other than the children it masks.
    _stencilCommands.setViewProjection(renderer.getViewProjection());
    _stencil->visit(_stencilCommands, world);

    // The stencil is one picture in practice; its first texture stands for all its triangles.
    Texture2D* texture = nullptr;
    for (const Renderer::Command& command : _stencilCommands.commands()) {
        if (command.kind == Renderer::Command::Kind::TRIANGLES && command.texture) {
            texture = command.texture;
            break;
        }
    }
    // A threshold of 1 means "the geometry only": every alpha passes a threshold below 0.
    const float threshold = _alphaThreshold >= 1.0f ? -1.0f : _alphaThreshold;
    const auto& vertices = _stencilCommands.vertices();
    const auto& indices = _stencilCommands.indices();
    // Every pushClip needs the popClip below; without it the clip would carry over to whatever is
    // drawn after this node.
    renderer.pushClip(texture, vertices.data(), vertices.size(), indices.data(), indices.size(),
                      threshold, _inverted);
    Node::visit(renderer, parentTransform);
    renderer.popClip();
    _stencilCommands.clear();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) {
        _stencil->onEnter();
    }
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) {
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) {
        _stencil->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) {
        _stencil->onExit();
    }
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) {
        _stencil->cleanup();
    }
    Node::cleanup();
}

} // namespace engine
