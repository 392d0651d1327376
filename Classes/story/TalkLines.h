#pragma once

#include <string>
#include <vector>

/// One line of a story dialogue or of a guide talk, as its file gives it: six texts.
struct info_Talknode {
    std::string id;
    /// "true": the upper box; anything else is read as "false", the lower box.
    std::string position;
    /// "true": the box enters with its flash animation.
    std::string cartoon;
    /// The speaker's mood: "1" normal, "2" happy, "3" angry, "4" sad.
    std::string iconIndex;
    std::string name;
    std::string content;

    bool upper() const { return position == "true"; }
    bool flashes() const { return cartoon == "true"; }
};

/// A guide talk line has the same shape.
using info_XinShounode = info_Talknode;

/// Reads the lines of the dialogue or talk file `file` (an asset name): a JSON array of
/// objects whose six values are texts. False, with a log line naming the file, when it is
/// missing, empty or not such an array; `lines` is then empty. An element that is not an
/// object is skipped, and a value that is missing or not a text reads as empty, each with a
/// log line, so a damaged line costs that line only.
bool readTalkLines(const std::string& file, std::vector<info_Talknode>& lines);

/// The first `count` characters of the UTF-8 `text`. A character is a lead byte with the
/// continuation bytes its top bits announce (1 to 4 bytes in all); a sequence is never cut,
/// and a stray or missing continuation byte ends its character there, so damaged text still
/// types out and ends.
std::string wordShowPrefix(int count, const std::string& text);

/// The number of characters of `text`, counted as wordShowPrefix counts them:
/// wordShowPrefix(wordShowLength(t), t) == t.
int wordShowLength(const std::string& text);
