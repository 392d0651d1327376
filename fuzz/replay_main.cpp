// Replays, for every target, each input saved under fuzz/regressions/TARGET/, the hand-made seeds
// of fuzz/seeds/TARGET/ and the shipped assets its seed list names. An input that once crashed a
// reader stays a test for ever; on a crash the last "replaying" line names the input.
#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && it->path().filename().string()[0] != '.') {
            found.push_back(it->path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The shipped assets a target's seed list names: one pattern a line, relative to the built asset
// folder, "*" matching across folders as in the fuzz script.
std::vector<std::string> seedAssets(const std::string& target) {
    std::ifstream list(std::string(VANTOR_FUZZ_DIR) + "/targets/" + target + ".seeds");
    std::vector<std::string> patterns;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#') {
            patterns.push_back(line);
        }
    }
    std::vector<std::string> found;
    if (patterns.empty()) {
        return found;
    }
    const fs::path assets(VANTOR_FUZZ_ASSETS);
    std::error_code error;
    for (fs::recursive_directory_iterator it(assets, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        const std::string relative = fs::relative(it->path(), assets).string();
        for (const std::string& pattern : patterns) {
            if (::fnmatch(pattern.c_str(), relative.c_str(), 0) == 0) {
                found.push_back(it->path().string());
                break;
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

void replay(const fuzzing::Target& target) {
    const std::string fuzzDir = VANTOR_FUZZ_DIR;
    std::vector<std::string> inputs = filesIn(fuzzDir + "/regressions/" + target.name);
    const std::vector<std::string> seeds = filesIn(fuzzDir + "/seeds/" + target.name);
    const std::vector<std::string> assets = seedAssets(target.name);
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    inputs.insert(inputs.end(), assets.begin(), assets.end());
    if (target.init != nullptr) {
        target.init();
    }
    for (const std::string& path : inputs) {
        std::cerr << "replaying " << path << "\n";
        std::ifstream file(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        ASSERT_TRUE(file.good() || file.eof()) << path << " does not read";
        target.one(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cerr << target.name << ": " << inputs.size() << " inputs replayed\n";
}

class Replay : public ::testing::Test {
public:
    explicit Replay(const fuzzing::Target& target) : _target(target) {}
    void TestBody() override { replay(_target); }

private:
    const fuzzing::Target& _target;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (const fuzzing::Target& target : fuzzing::targets()) {
        ::testing::RegisterTest("FuzzReplay", target.name, nullptr, nullptr, __FILE__, __LINE__,
                                [&target]() -> ::testing::Test* { return new Replay(target); });
    }
    return RUN_ALL_TESTS();
}
