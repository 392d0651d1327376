#pragma once

#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "scene/Node.h"

namespace engine {

/// Draws its children only where its stencil node covers the screen: glints that sweep across
/// a title, masked pictures.
///
/// The stencil is any drawing node (usually a Sprite), placed in the clipping node's own
/// space; it is not drawn itself, only its shape is used. With an alpha threshold below 1 a
/// stencil pixel counts where its alpha is above the threshold (0: every pixel that is not
/// fully transparent); at 1 (the default) the stencil's triangles count whole. `inverted`
/// draws the children outside the stencil instead. Without a stencil the children are drawn
/// unclipped.
///
/// The stencil takes part in the clipping node's lifecycle (it enters and exits with it), so
/// actions on it run.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }

    /// 0..1 (clamped).
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    using Node::visit;
    void visit(Renderer& renderer, const Mat4& parentTransform) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

private:
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    Renderer _stencilCommands; // the stencil's triangles of the current frame
};

} // namespace engine
