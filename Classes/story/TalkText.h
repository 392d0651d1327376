#pragma once

#include <string>

namespace engine {
namespace ui {
class Text;
}
} // namespace engine

/// Readies the box `label` for typing `text`: the font size becomes the largest at most
/// `fontSize` at which the whole text fits inside the label's box (its text area, or the size
/// its layout gives it), wrapped at its width. Returns what to type: the whole text, or for a
/// line too long even at the smallest size, its longest beginning that fits followed by an
/// ellipsis, so nothing is ever drawn outside the box. The label is left showing the empty
/// text. A label without a box keeps `fontSize` and the whole text.
std::string fitTextInBox(engine::ui::Text* label, const std::string& text, float fontSize);
