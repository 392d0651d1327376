/*
 * Defines the shared blend presets as source and destination factor pairs; code that receives a
 * BlendFunc can compare it with them by value.
 */
#include "render/RenderTypes.h"

namespace engine {

const BlendFunc BlendFunc::NORMAL{BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};
const BlendFunc BlendFunc::ADDITIVE_ONE{BlendFactor::ONE, BlendFactor::ONE};
const BlendFunc BlendFunc::DISABLE{BlendFactor::ONE, BlendFactor::ZERO};

} // namespace engine
