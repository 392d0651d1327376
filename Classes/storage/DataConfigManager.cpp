/*
 * A thin front to the local key-value store, plus a number formatter. Loads and saves pass
 * straight to the localStorage functions with nothing cached here. Transaction opens a store
 * transaction when constructed and closes it once, through commit or the destructor.
 */
#include "storage/DataConfigManager.h"

#include "storage/LocalStorage.h"

#include <sstream>

DataConfigManager* DataConfigManager::sharedDataConfigManager() {
    static DataConfigManager* instance = [] {
        auto* manager = new DataConfigManager();
        manager->init();
        return manager;
    }();
    return instance;
}

DataConfigManager* DataConfigManager::create() {
    auto* manager = new DataConfigManager();
    if (!manager->init()) {
        delete manager;
        return nullptr;
    }
    manager->autorelease();
    return manager;
}

void DataConfigManager::savedataToSql(const std::string& key, const std::string& value) {
    localStorageSetItem(key, value);
}

std::string DataConfigManager::loadDataFromSql(const std::string& key) {
    return localStorageGetItem(key);
}

LocalStorageRead DataConfigManager::loadDataFromSql(const std::string& key, std::string& value) {
    return localStorageReadItem(key, value);
}

DataConfigManager::Transaction::Transaction() {
    localStorageBeginTransaction();
}

DataConfigManager::Transaction::~Transaction() {
    // The result is lost here; a caller that must know whether the data was saved calls commit
    // itself.
    commit();
}

bool DataConfigManager::Transaction::commit() {
    if (!_open) {
        return false;
    }
    // Cleared first so that the destructor cannot end an outer level as well. A second commit
    // returns false even after a successful first.
    _open = false;
    return localStorageEndTransaction();
}

std::string DataConfigManager::convertToString(double number) {
    std::ostringstream stream;
    // The classic locale keeps "0.5" on devices whose global locale writes "0,5".
    stream.imbue(std::locale::classic());
    // Default precision drops digits: 1234567 becomes "1.23457e+06".
    if (!(stream << number)) {
        return "invalid conversion";
    }
    return stream.str();
}
