#pragma once

#include <string>

/// Device and build facts for the analytics reporter, from the installed `HostBridge`.
class zrAnalysisForAndroid {
public:
    zrAnalysisForAndroid() = delete;

    /// The host's answer to `method` (e.g. "getDeviceID"), empty when it has none. Logs each
    /// answer as "<method>:<value>", with the device ID and IMSI masked down to their last
    /// four characters so the log carries no personal identifiers.
    static std::string getJavaString(const std::string& method);
    /// `value` with all but its last four characters as '*' (all of it when it is four or
    /// shorter): an identifier as a log may show it.
    static std::string masked(const std::string& value);
};
