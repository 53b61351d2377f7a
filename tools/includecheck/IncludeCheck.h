// The include check: reads every #include of the source tree and reports the ones that break the
// layering (an include up a layer or round a cycle between folders) or bring a third-party
// library's header outside the few files that wrap it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace includecheck {

// One broken include: the including file (relative to the root, '/'-separated), its line (from 1)
// and why it is refused.
struct Problem {
    std::string file;
    int line = 0;
    std::string message;
};

// A third-party library: how its headers are spelled and which of our files may include them.
// Patterns are globs: `*` matches within one path component, `**` across components.
struct Library {
    std::string name;
    std::vector<std::string> headers;  // on the include's path as written
    std::vector<std::string> allowed;  // on the including file's path from the root
};

struct Rules {
    // Top-level folders, bottom up. Folders of one entry are side by side and include neither
    // each other. A top-level folder in no entry (tests, bench, fuzz, tools) may include any of
    // ours, and none of ours may include it.
    std::vector<std::vector<std::string>> layers;
    // One layer whose own folders are layered too, bottom up (game's). Its folders missing from
    // the list are held to the cycle rule only.
    std::string orderedLayer;
    std::vector<std::string> folderOrder;
    std::vector<Library> libraries;
    // Top-level folders not read at all (besides hidden ones and build trees).
    std::vector<std::string> skipped;
};

// The rules of this repository, with game's folders in `gameOrder` (bottom up).
Rules ProjectRules(std::vector<std::string> gameOrder);

// Every problem of the tree under `root`, sorted by file and line.
std::vector<Problem> Check(const std::filesystem::path& root, const Rules& rules);

// `text` matches the glob `pattern` (see Library).
bool GlobMatch(const std::string& pattern, const std::string& text);

}  // namespace includecheck
