#pragma once

#include "scene/ModelData.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

/// Reads model files (".c3b", a JSON document described in docs/formats.md) and keeps each
/// model read, by resolved path, so that many sprites of one model share one copy.
///
/// A missing or malformed file gives null and one log line naming the file and the fault;
/// nothing throws. Failures are not kept: a file fixed later is read again.
class ModelReader {
public:
    /// The model `file` (an asset name found through FileUtils, or an absolute path).
    static std::shared_ptr<const ModelData> load(const std::string& file);
    /// Parses a document; `file` names it in `error` and resolves relative texture names
    /// (against the file's folder). False with the reason in `error` when it is malformed.
    static bool parse(const std::string& text, const std::string& file, ModelData& out,
                      std::string& error);
    /// Forgets every kept model (sprites keep the copies they hold).
    static void clearCache();

private:
    static std::map<std::string, std::shared_ptr<const ModelData>>& cache();
};

} // namespace engine
