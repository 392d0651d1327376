// XML property lists: sprite sheets, particle files and the text table read through this.
#include "FuzzTarget.h"

#include "base/Plist.h"

namespace {

void walk(const engine::PlistValue& value, int depth) {
    if (depth > 64) {
        return;
    }
    value.asString();
    value.asInt();
    value.asInt64();
    value.asDouble();
    value.asFloat();
    value.asBool();
    for (const auto& entry : value.entries()) {
        walk(entry.second, depth + 1);
    }
    for (const auto& element : value.elements()) {
        walk(element, depth + 1);
    }
}

} // namespace

VANTOR_FUZZ_TARGET(plist, fuzzing::useBuiltAssets)(const std::uint8_t* data, std::size_t size) {
    walk(engine::PlistValue::fromString(fuzzing::text(data, size), "fuzz.plist"), 0);
}
