#include "story/TalkText.h"

#include "scene/Label.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Below this a phone's text is no longer read; a text that needs less is cut by the box.
constexpr float kSmallestFont = 16;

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
} // namespace

void fitTextInBox(ui::Text* label, const std::string& text, float fontSize) {
    if (!label) {
        return;
    }
    label->setFontSize(fontSize);
    const Size box = boxOf(label);
    if (box.width > 0 && box.height > 0) {
        label->setString(text);
        float size = fontSize;
        while (!fits(label) && size > kSmallestFont) {
            size = std::max(kSmallestFont, std::floor(size * 0.9f));
            label->setFontSize(size);
        }
    }
    label->setString(std::string());
}
