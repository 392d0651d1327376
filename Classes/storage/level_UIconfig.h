#pragma once

#include <string>
#include <vector>

/// One entry of the level list the level map and the victory screen read: all three fields
/// are texts as stored ("Level" "1" to "60", "Star" "0" to "3", "Ispassed" "0" or "1").
struct level_UIconfig {
    std::string Level;
    std::string Star;
    std::string Ispassed;
};

/// The stored level list: a JSON array of objects with the string members "Ispassed",
/// "Level" and "Star". Text that is not a JSON array gives an empty list; an element that is
/// not an object, or a member that is missing or not a plain value, gives empty texts, so
/// the entries keep their positions.
std::vector<level_UIconfig> parseLevelList(const std::string& json);

/// The list in the compact form: one line, no blanks, members in alphabetical order, ending
/// in a newline. The game and the seed data base builder both write through this function.
std::string writeLevelList(const std::vector<level_UIconfig>& list);
