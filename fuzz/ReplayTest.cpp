// Every kept fuzz input (the seed corpora and the inputs that once crashed) through the same
// entry functions as the fuzzers, in the ordinary build: a regression aborts this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"regressions", "corpus"}) {
        const fs::path folder = fs::path(SKYHOP_FUZZ_DIR) / kind / target;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzRegressionTest, EveryKeptInputRunsCleanThroughItsTarget) {
    std::size_t count = 0;
    const fuzz::Target* targets = fuzz::Targets(count);
    std::size_t inputs = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<fs::path> files = InputsOf(targets[i].name);
        EXPECT_FALSE(files.empty()) << targets[i].name << " has no seed corpus";
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string data = bytes.str();
            // Named first: a finding aborts the process, and this line says which input it was.
            std::fprintf(stderr, "%s: %s\n", targets[i].name, file.filename().c_str());
            EXPECT_EQ(targets[i].entry(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0);
            ++inputs;
        }
    }
    EXPECT_GT(inputs, count);
}

}  // namespace
