#include "host/zrAnalysisForAndroid.h"

#include "base/Log.h"
#include "host/HostBridge.h"

namespace {

// Identifiers of the device or the subscriber: the log keeps only enough to tell devices apart.
std::string forLog(const std::string& method, const std::string& value) {
    if (method != "getDeviceID" && method != "getIMSI") {
        return value;
    }
    return zrAnalysisForAndroid::masked(value);
}

} // namespace

std::string zrAnalysisForAndroid::getJavaString(const std::string& method) {
    std::string value = HostBridge::current().deviceString(method);
    engine::logDebug("%s:%s", method.c_str(), forLog(method, value).c_str());
    return value;
}

std::string zrAnalysisForAndroid::masked(const std::string& value) {
    const std::size_t shown = value.size() > 4 ? 4 : 0;
    std::string hidden(value.size() - shown, '*');
    hidden += value.substr(value.size() - shown);
    return hidden;
}
