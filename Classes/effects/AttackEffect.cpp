/*
 * Plays the hit flash and draws a pile of identical flashes as a single quad. On each visit a
 * flash looks at its siblings: the first of a run of equal ones works out the combined opacity of
 * all copies, and the others draw nothing. The combined picture is a copy of the sprite's texture
 * with its alpha remapped, cached until the table or the source changes. A flash that is not one
 * plain sprite, or has no equal neighbour, is drawn the ordinary way.
 */
#include "effects/AttackEffect.h"

#include "battle/AIActionManager.h"

#include "actions/Action.h"
#include "armature/Bone.h"
#include "core/Director.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

#include <cmath>
#include <cstddef>

using namespace engine;

namespace {
constexpr const char* kFile = "effect/HeroAttacked/HeroAttacked.ExportJson";
constexpr const char* kArmature = "HeroAttacked";
constexpr float kScale = 2;

// Exact comparison, as only copies in the same place may merge. Alpha is tested for b's corners
// against a's first corner, so callers ask in both directions; together the two calls prove that
// all eight corners share one alpha.
bool sameQuad(const Vertex a[4], const Vertex b[4]) {
    for (int i = 0; i < 4; ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].u != b[i].u ||
            a[i].v != b[i].v || a[i].color.r != b[i].color.r || a[i].color.g != b[i].color.g ||
            a[i].color.b != b[i].color.b || a[i].color.a != a[0].color.a) {
            return false;
        }
    }
    return true;
}

/// The stacked flash beside `self` in its parent's draw order (`step` -1: the one before), or
/// null when that sibling is something else.
AttackEffect* neighbour(const Node* self, int step) {
    const Node* parent = self->getParent();
    if (!parent) {
        return nullptr;
    }
    const auto& children = parent->getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == self) {
            // The first child has nothing before it and the last nothing after it.
            if (step < 0 ? i == 0 : i + 1 >= children.size()) {
                return nullptr;
            }
            Node* next = children[step < 0 ? i - 1 : i + 1];
            // The parent draws itself between its children below z 0 and the others.
            if (next->getLocalZOrder() != self->getLocalZOrder()) {
                return nullptr;
            }
            return dynamic_cast<AttackEffect*>(next);
        }
    }
    return nullptr;
}
} // namespace

AttackEffect* AttackEffect::create() {
    return createAutoreleased<AttackEffect>();
}

bool AttackEffect::init() {
    return initWithSkeleton(kFile, kArmature, kScale);
}

void AttackEffect::showExplosion(const Vec2& position) {
    playOnce(position, 0);
    // The flash plays even without a running scene; the manager's action runs on the whole scene,
    // not on this effect.
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        scene->runAction(AIActionManager::sharedAIActionManager()->pingmuHuangDong());
    }
}

// Gives the sprite, with its corners in `quad`, when this effect would draw exactly one textured
// sprite with normal blending. On null the contents of `quad` must not be used.
Sprite* AttackEffect::singleSprite(const Renderer& renderer, const Mat4& parentTransform,
                                   Vertex quad[4]) const {
    if (!isVisible() || getChildrenCount() != 1 || getBones().size() != 1) {
        return nullptr;
    }
    Bone* bone = getBones().at(0);
    // The parent checks here and below make sure that the transform product further down passes
    // through every node between the effect and the sprite.
    if (!bone->isVisible() || bone->getParent() != this || bone->getChildrenCount() != 1) {
        return nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(bone->getDisplayRenderNode());
    if (!sprite || !sprite->isVisible() || sprite->getParent() != bone ||
        sprite->getChildrenCount() != 0 || !sprite->getTexture() ||
        !(sprite->getBlendFunc() == BlendFunc::NORMAL)) {
        return nullptr;
    }
    const Mat4 world = parentTransform * getNodeToParentTransform() *
                       bone->getNodeToParentTransform() * sprite->getNodeToParentTransform();
    if (!sprite->computeQuad(world, renderer.getViewProjection(), quad)) {
        return nullptr;
    }
    return sprite;
}

void AttackEffect::visit(Renderer& renderer, const Mat4& parentTransform) {
    Vertex quad[4];
    Sprite* sprite = singleSprite(renderer, parentTransform, quad);
    if (!sprite) {
        OneShotEffect::visit(renderer, parentTransform);
        return;
    }
    Vertex other[4];
    AttackEffect* before = neighbour(this, -1);
    // Siblings share a parent, so the same parent transform is right for them too.
    if (before && before->singleSprite(renderer, parentTransform, other) && sameQuad(quad, other) &&
        sameQuad(other, quad)) {
        return; // drawn by the first flash of the run
    }
    // What is left of the picture below after each copy: keep *= 1 - a * opacity.
    std::vector<double> keep(256, 1.0);
    int copies = 0;
    for (AttackEffect* flash = this; flash;) {
        Vertex mine[4];
        // The run ends at the first sibling that differs, so an equal flash further along starts a
        // run of its own.
        if (flash != this && !(flash->singleSprite(renderer, parentTransform, mine) &&
                               sameQuad(quad, mine) && sameQuad(mine, quad))) {
            break;
        }
        // One corner stands for the whole flash because matching quads have the same alpha at each
        // corner. For this flash `mine` was never filled, so `quad` is read.
        const double opacity = (flash == this ? quad : mine)[0].color.a / 255.0;
        for (int a = 0; a < 256; ++a) {
            keep[static_cast<std::size_t>(a)] *= 1.0 - opacity * a / 255.0;
        }
        ++copies;
        flash = neighbour(flash, 1);
    }
    // A lone flash needs no remapped texture.
    if (copies == 1) {
        OneShotEffect::visit(renderer, parentTransform);
        return;
    }
    std::vector<uint8_t> lut(256);
    for (std::size_t a = 0; a < 256; ++a) {
        lut[a] = static_cast<uint8_t>(std::lround(255.0 * (1.0 - keep[a])));
    }
    // The table never falls as alpha rises, so a 0 in the last entry means that all entries are 0.
    if (lut[255] == 0) {
        return; // every copy fully faded
    }
    Texture2D* picture = sprite->getTexture();
    // Rebuilt when the fade or the number of copies changes the table, when the sprite shows
    // another texture, or when that texture's pixels were replaced.
    if (!_stacked || lut != _stackedLut || picture->getId() != _stackedFrom ||
        picture->getVersion() != _stackedFromVersion) {
        std::vector<uint8_t> rgba = picture->getPixels();
        // Touches every fourth byte, the alpha; the colour bytes stay as they are.
        for (std::size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = lut[rgba[i]];
        }
        if (!_stacked) {
            _stacked = RefPtr<Texture2D>(Texture2D::createWithPixels(
                picture->getPixelsWide(), picture->getPixelsHigh(), std::move(rgba)));
        } else {
            _stacked->updateWithPixels(picture->getPixelsWide(), picture->getPixelsHigh(),
                                       std::move(rgba));
        }
        if (!_stacked) {
            OneShotEffect::visit(renderer, parentTransform);
            return;
        }
        // Takes over the source's sampling settings, so the merged picture is filtered as the
        // single ones are.
        _stacked->setTexParameters(picture->getTexParameters());
        // Recorded after the texture exists, so a failed creation is tried again on the next
        // visit.
        _stackedLut = std::move(lut);
        _stackedFrom = picture->getId();
        _stackedFromVersion = picture->getVersion();
    }
    // The opacity is already in the table; leaving it in the corners would apply the fade twice.
    for (Vertex& corner : quad) {
        corner.color.a = 255;
    }
    renderer.addQuad(_stacked.get(), BlendFunc::NORMAL, quad);
}
