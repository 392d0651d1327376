/*
 * Holds one bridge for the whole process in a local static; install replaces it, and current fills
 * it with a desktop bridge whenever it is null.
 */
#include "host/HostBridge.h"

#include "host/DesktopHostBridge.h"

namespace {
std::shared_ptr<HostBridge>& installed() {
    static std::shared_ptr<HostBridge> bridge;
    return bridge;
}
} // namespace

void HostBridge::install(std::shared_ptr<HostBridge> bridge) {
    installed() = std::move(bridge);
}

// Do not keep the reference across an install call: replacing the bridge may destroy the object
// behind it.
HostBridge& HostBridge::current() {
    std::shared_ptr<HostBridge>& bridge = installed();
    if (!bridge) {
        bridge = std::make_shared<DesktopHostBridge>();
    }
    return *bridge;
}
