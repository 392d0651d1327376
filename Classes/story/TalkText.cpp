#include "story/TalkText.h"

#include "story/TalkLines.h"

#include "scene/Label.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Below this a phone's text is no longer read; a text that needs less is cut to the box.
constexpr float kSmallestFont = 16;
const char* const kEllipsis = "\u2026";

/// The box the text is laid out in: its text area, or the widget's size given by a layout.
Size boxOf(const ui::Text* label) {
    const Size& area = label->getTextAreaSize();
    return area.width > 0 || area.height > 0 ? area : label->getContentSize();
}

bool fits(const ui::Text* label) {
    const Label* renderer = label->getVirtualRenderer();
    if (!renderer) {
        return true;
    }
    const Size box = boxOf(label);
    const Size& text = renderer->getTextSize();
    return text.width <= box.width && text.height <= box.height;
}
bool shownWhole(ui::Text* label, const std::string& text) {
    label->setString(text);
    return fits(label);
}

} // namespace

std::string fitTextInBox(ui::Text* label, const std::string& text, float fontSize) {
    if (!label) {
        return text;
    }
    label->setFontSize(fontSize);
    const Size box = boxOf(label);
    std::string typed = text;
    if (box.width > 0 && box.height > 0 && !shownWhole(label, text)) {
        float size = fontSize;
        while (!fits(label) && size > kSmallestFont) {
            size = std::max(kSmallestFont, std::floor(size * 0.9f));
            label->setFontSize(size);
        }
        if (!fits(label)) {
            // The longest beginning that fits with the ellipsis, found by halving.
            int fitting = 0;
            int tooLong = wordShowLength(text);
            while (tooLong - fitting > 1) {
                const int middle = (fitting + tooLong) / 2;
                (shownWhole(label, wordShowPrefix(middle, text) + kEllipsis) ? fitting : tooLong) =
                    middle;
            }
            typed = wordShowPrefix(fitting, text) + kEllipsis;
        }
    }
    label->setString(std::string());
    return typed;
}
