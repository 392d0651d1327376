#pragma once

#include <string>

namespace engine {
namespace ui {
class Text;
}
} // namespace engine

/// Sets the font size of the box `label` to the largest at most `fontSize` at which the whole
/// of `text` fits inside the label's box (its text area, or the size its layout gives it),
/// wrapped at its width, so a long line typed into a dialogue box never runs outside it. The
/// label is left showing the empty text. A label without a box keeps `fontSize`.
void fitTextInBox(engine::ui::Text* label, const std::string& text, float fontSize);
