#pragma once

#include "armature/ArmatureData.h"

#include <string>

namespace engine {

/// Reads the text of a ".ExportJson" skeletal-animation file (see docs/formats.md). Pure: no
/// file access, no logging, safe on the loader thread.
class ArmatureFileReader {
public:
    /// Fills `out` from `text`. `folder` (empty or ending in "/") is put in front of the sheet
    /// and picture names, which the file gives relative to its own folder. Returns false and a
    /// one-line reason (naming the offending member) when the document is not a valid file; `out`
    /// is then left empty.
    static bool parse(const std::string& text, const std::string& folder, ArmatureFileData& out,
                      std::string& error);

    /// The folder part of an asset path, ending in "/" ("a/b.ExportJson" -> "a/"; "b" -> "").
    static std::string folderOf(const std::string& path);
};

} // namespace engine
