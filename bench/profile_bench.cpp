// Profile reads and writes against the bare SQLite statements they stand on, on one data base
// file holding a freshly reset profile. The profile reads the store at every access, so its
// reads should stay within 1.5 times a bare prepared-statement read. The reset of a first
// launch is one transaction: about as dear as a few single writes, not 190 of them.
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"

#include "base/AutoreleasePool.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Screens drain auto-released cells once per frame; the benchmarks drain this often.
constexpr int kDrainEvery = 1024;

// The data base shared by every benchmark: opened once through the store, removed at exit.
class BenchDataBase {
public:
    BenchDataBase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        _dir = pattern;
        _path = _dir + "/vantor.db3";
        localStorageInit(_path);
        LevelManager* profile = LevelManager::sharedLevelManager();
        std::vector<level_UIconfig> list;
        for (int n = 1; n <= 60; ++n) {
            list.push_back({std::to_string(n), "0", "0"});
        }
        localStorageSetItem("level_renwuList_info", writeLevelList(list));
        profile->gameReSet();
    }
    ~BenchDataBase() {
        localStorageFree();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    const std::string& path() const { return _path; }

private:
    std::string _dir;
    std::string _path;
};

const BenchDataBase& dataBase() {
    static BenchDataBase instance;
    return instance;
}

// A second connection on the same file with one statement prepared once, used as SQLite's
// own floor: bind, step, reset per call.
class BareStatement {
public:
    explicit BareStatement(const char* sql) {
        sqlite3_open(dataBase().path().c_str(), &_db);
        sqlite3_prepare_v2(_db, sql, -1, &_statement, nullptr);
    }
    ~BareStatement() {
        sqlite3_finalize(_statement);
        sqlite3_close(_db);
    }
    sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _statement = nullptr;
};

void BM_ProfileReadCoin(benchmark::State& state) {
    dataBase();
    LevelManager* profile = LevelManager::sharedLevelManager();
    int count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile->gConfig_returnCoin()->getValue());
        if (++count % kDrainEvery == 0) {
            engine::AutoreleasePool::getInstance().clear();
        }
    }
    engine::AutoreleasePool::getInstance().clear();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileReadCoin);

void BM_ProfileReadCurrentLevel(benchmark::State& state) {
    dataBase();
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile->gConfig_getCurrentLevel());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileReadCurrentLevel);

void BM_ProfileReadLevelList(benchmark::State& state) {
    dataBase();
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile->getLevel_renwuList_info());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileReadLevelList);

void BM_BareRead(benchmark::State& state) {
    dataBase();
    BareStatement read("SELECT value FROM data WHERE key=?;");
    sqlite3_stmt* statement = read.get();
    for (auto _ : state) {
        sqlite3_bind_text(statement, 1, "money_jinbi", -1, SQLITE_STATIC);
        int value = 0;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            value = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareRead);

void BM_ProfileWriteCoin(benchmark::State& state) {
    dataBase();
    LevelManager* profile = LevelManager::sharedLevelManager();
    EncryptValueInt* cell = EncryptValueInt::create();
    cell->retain();
    int value = 0;
    for (auto _ : state) {
        cell->setValue(++value);
        profile->gConfig_setCoin(cell);
    }
    cell->release();
    engine::AutoreleasePool::getInstance().clear();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileWriteCoin)->UseRealTime();

void BM_ProfileAddCoin(benchmark::State& state) {
    dataBase();
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (auto _ : state) {
        profile->gConfig_addCoin(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileAddCoin)->UseRealTime();

void BM_ProfileReset(benchmark::State& state) {
    dataBase();
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (auto _ : state) {
        profile->gameReSet();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileReset)->UseRealTime();

void BM_BareWrite(benchmark::State& state) {
    dataBase();
    BareStatement write("REPLACE INTO data (key, value) VALUES (?,?);");
    sqlite3_stmt* statement = write.get();
    int value = 0;
    for (auto _ : state) {
        std::string text = std::to_string(++value);
        sqlite3_bind_text(statement, 1, "money_jinbi", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareWrite)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
