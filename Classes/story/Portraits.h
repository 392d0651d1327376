#pragma once

#include <string>

/// The portrait of the speaker `name` in the mood `iconIndex` ("1" normal, "2" happy,
/// "3" angry, "4" sad): "DuihuaNodeUIXLayer/" + the speaker's base + the mood's suffix.
/// Another mood shows the speaker's normal face; a name the story does not know has no
/// portrait (the empty text): the box then shows its name and text without a face. Either is
/// logged once per run, naming the value.
std::string portraitFor(const std::string& name, const std::string& iconIndex);
