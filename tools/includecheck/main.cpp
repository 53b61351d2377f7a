// The include check's command line, run by the test suite:
//   skyhop_include_check <source root> [game folders, bottom up, separated by ',']
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/includecheck/IncludeCheck.h"

// Exits 0 when no problem is found, 1 when there are broken includes and 2 when the arguments or
// the root are unusable, so a caller can tell a failed check from one that never ran.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <source root> [game folders bottom up, ','-separated]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> order;
    if (argc > 2) {
        std::string list = argv[2];
        std::size_t start = 0;
        while (start <= list.size()) {
            // With no comma left, find gives npos and min cuts it to the list's end: "a,,b" yields
            // a, skips the empty piece, yields b, then start becomes 5 and the loop stops.
            const std::size_t end = std::min(list.find(',', start), list.size());
            if (end > start) order.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "include check: %s is not a folder\n", argv[1]);
        return 2;
    }
    const std::vector<includecheck::Problem> problems =
        includecheck::Check(root, includecheck::ProjectRules(order));
    for (const includecheck::Problem& p : problems)
        std::printf("%s:%d: %s\n", p.file.c_str(), p.line, p.message.c_str());
    if (!problems.empty()) {
        std::printf("include check: %zu broken include(s)\n", problems.size());
        return 1;
    }
    std::printf("include check: every include keeps to the layers\n");
    return 0;
}
