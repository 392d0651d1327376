// Dialogue and guide talks: the lines of a talk file, each fitted into a box and typed out
// character by character as the dialogue and guide layers do.
#include "FuzzTarget.h"

#include "base/AutoreleasePool.h"
#include "story/TalkLines.h"
#include "story/TalkText.h"
#include "ui/Text.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void mustHold(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "talk: %s\n", what);
        std::abort();
    }
}

void typeOut(const std::string& text) {
    const int length = wordShowLength(text);
    mustHold(wordShowPrefix(length, text) == text, "the whole count does not give the text back");
    mustHold(wordShowPrefix(0, text).empty(), "no characters give a text");
    std::size_t before = 0;
    for (int shown = 1; shown <= length + 1; ++shown) {
        const std::string prefix = wordShowPrefix(shown, text);
        mustHold(prefix.size() >= before && text.compare(0, prefix.size(), prefix) == 0,
                 "a typed beginning is not a beginning of the text");
        before = prefix.size();
    }
}

} // namespace

VANTOR_FUZZ_TARGET(talk, fuzzing::useBuiltAssets)(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::scratchFile("talk.json", data, size);
    std::vector<info_Talknode> lines;
    readTalkLines(path, lines);
    // The dialogue's boxes and the guide's: the layouts' font at their sizes.
    engine::ui::Text* dialogue = engine::ui::Text::create("", "DejaVu Sans", 42);
    dialogue->setTextAreaSize(engine::Size(820, 150));
    engine::ui::Text* guide = engine::ui::Text::create("", "DejaVu Sans", 40);
    guide->setTextAreaSize(engine::Size(560, 120));
    for (const info_Talknode& line : lines) {
        line.upper();
        line.flashes();
        typeOut(line.name);
        typeOut(line.content);
        typeOut(fitTextInBox(line.upper() ? dialogue : guide, line.content, 42));
    }
    engine::AutoreleasePool::getInstance().clear();
}
