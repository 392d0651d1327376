/*
 * Both drawing hooks do nothing by default, so an effect overrides just those it needs.
 */
#include "scene/Sprite3DEffect.h"

namespace engine {

void Sprite3DEffect::drawBehind(const Sprite3D&, Renderer&) {}

void Sprite3DEffect::drawInFront(const Sprite3D&, Renderer&) {}

} // namespace engine
