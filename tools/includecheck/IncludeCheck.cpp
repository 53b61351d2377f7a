/*
 * Finds includes that break a project's rules on layers, folder order, library use and cycles, by
 * reading source files as text. A run lists the top-level folders, gathers their source files in
 * sorted order and checks each include on its own. While doing so it records which folder includes
 * which, and once the last file is read it searches that graph for cycles. Both stages add to one
 * list of problems, which is sorted and freed of duplicates before it is returned.
 */
#include "tools/includecheck/IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <utility>

namespace includecheck {
namespace {

namespace fs = std::filesystem;

// Glob matching on '/'-separated paths; patterns are short, so plain backtracking will do.
bool Match(const char* p, const char* t) {
    // A used-up pattern matches only a used-up text, so a pattern has to cover the whole path and
    // not just its start.
    if (*p == 0) return *t == 0;
    if (p[0] == '*' && p[1] == '*') {
        const char* rest = p + 2;
        if (*rest == '/' && Match(rest + 1, t)) return true;  // "**/" also matches no folder
        for (const char* s = t;; ++s) {
            if (Match(rest, s)) return true;
            if (*s == 0) return false;
        }
    }
    if (*p == '*') {
        for (const char* s = t;; ++s) {
            if (Match(p + 1, s)) return true;
            if (*s == 0 || *s == '/') return false;
        }
    }
    // Must come before the step below, which would otherwise let a '?' move past the end of the
    // text.
    if (*t == 0) return false;
    if (*p == '?' ? *t != '/' : *p == *t) return Match(p + 1, t + 1);
    return false;
}

struct Include {
    int line;
    std::string path;  // as written, without the quotes or brackets
    bool angled;
};

// Extensions are compared with their dot and in exact case; a file without one isn't source.
bool IsSource(const fs::path& p) {
    static const std::set<std::string> extensions = {".h", ".hpp", ".hh", ".inl", ".cpp", ".cc", ".cxx"};
    return extensions.count(p.extension().string()) > 0;
}

// `#include "x"` or `#include <x>` at the start of a line (comments and other directives are not
// includes).
std::vector<Include> ReadIncludes(const fs::path& file) {
    // A file that can't be opened gives an empty list, as the first getline fails.
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before any line is skipped, so numbers start at 1 and agree with the file.
        ++number;
        std::size_t i = text.find_first_not_of(" \t");
        if (i == std::string::npos || text[i] != '#') continue;
        i = text.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || text.compare(i, 7, "include") != 0) continue;
        i = text.find_first_not_of(" \t", i + 7);
        // Also turns away longer directive names: in "#include_next" the character found after
        // "include" is an underscore, not a quote or bracket.
        if (i == std::string::npos || (text[i] != '"' && text[i] != '<')) continue;
        const char close = text[i] == '"' ? '"' : '>';
        const std::size_t end = text.find(close, i + 1);
        if (end == std::string::npos) continue;
        out.push_back(Include{number, text.substr(i + 1, end - i - 1), close == '>'});
    }
    return out;
}

// Empty parts are dropped, so a leading or doubled slash makes no difference.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        // With no slash left, find returns npos and min turns that into the path's length. For
        // "engine/core" end is 6, then 11; start becomes 12, beyond the length, and the loop ends.
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The folder an include or a file belongs to for the layer and cycle rules: the top-level folder
// and its first sub-folder (engine/physics/detail/X.h is in engine/physics); a file directly in
// the top-level folder is in the top-level folder itself.
std::string ModuleOf(const std::vector<std::string>& parts) {
    // The last part is the file name, so three parts are the least that name a sub-folder:
    // engine/core/Time.h gives engine/core, while game/GameTypes.h gives game.
    if (parts.size() >= 3) return parts[0] + "/" + parts[1];
    return parts.empty() ? std::string() : parts[0];
}

// The include that stands for one folder's dependence on another, kept so that a cycle can be
// reported at a real line.
struct Edge {
    std::string file;
    int line;
    std::string include;
};

// Holds the state of a single run: edges and problems only grow, so Check makes a new object for
// each call.
class Checker {
public:
    Checker(const fs::path& treeRoot, const Rules& checkRules) : root(treeRoot), rules(checkRules) {
        // A layer's rank is its position in the list, and names in the same entry share it. With
        // ProjectRules, engine is 0, npbot and api are both 2, and game is 3.
        for (std::size_t i = 0; i < rules.layers.size(); ++i)
            for (const std::string& top : rules.layers[i]) layerOf[top] = static_cast<int>(i);
        // Keys are spelled as ModuleOf spells them, such as "game/low", so they can be looked up
        // directly.
        for (std::size_t i = 0; i < rules.folderOrder.size(); ++i)
            orderOf[rules.orderedLayer + "/" + rules.folderOrder[i]] = static_cast<int>(i);
    }

    std::vector<Problem> Run() {
        std::error_code ec;
        // Passing ec makes a root that can't be opened an empty range instead of an exception, and
        // the result is then an empty list.
        for (const fs::directory_entry& top : fs::directory_iterator(root, ec)) {
            const std::string name = top.path().filename().string();
            // The rfind call tests for a prefix, so build-debug is passed over as well as build.
            if (!top.is_directory() || name.empty() || name[0] == '.' || name.rfind("build", 0) == 0)
                continue;
            if (std::find(rules.skipped.begin(), rules.skipped.end(), name) != rules.skipped.end()) continue;
            // The set must be complete before the first CheckFile call, which uses it to tell the
            // tree's own folders from outside paths.
            tops.insert(name);
        }
        std::vector<std::string> files;
        for (const std::string& top : tops) {
            for (auto it = fs::recursive_directory_iterator(root / top, ec);
                 it != fs::recursive_directory_iterator(); it.increment(ec)) {
                if (it->is_regular_file() && IsSource(it->path()))
                    files.push_back(fs::relative(it->path(), root).generic_string());
            }
        }
        // Directory order varies between systems. Sorting makes the first include found for a
        // folder pair, and so the reported line of a cycle, the same on each run.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) CheckFile(file);
        // A cycle can close in the last file, so this has to wait until all edges are in.
        ReportCycles();
        std::sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
            return std::tie(a.file, a.line, a.message) < std::tie(b.file, b.line, b.message);
        });
        // unique drops only equal neighbours, which is why the sort comes first. Different
        // messages for the same line both stay.
        problems.erase(std::unique(problems.begin(), problems.end(),
                                   [](const Problem& a, const Problem& b) {
                                       return a.file == b.file && a.line == b.line && a.message == b.message;
                                   }),
                       problems.end());
        return problems;
    }

private:
    // The result -1 means no layer. CheckFile reads it two ways: a file without a layer skips the
    // layer rules, while a target without one is forbidden to any layer.
    int LayerOf(const std::string& top) const {
        const auto it = layerOf.find(top);
        return it == layerOf.end() ? -1 : it->second;
    }

    void Add(const std::string& file, int line, std::string message) {
        problems.push_back(Problem{file, line, std::move(message)});
    }

    void CheckFile(const std::string& file) {
        const std::vector<std::string> fileParts = Split(file);
        const std::string& fileTop = fileParts[0];
        const int fileLayer = LayerOf(fileTop);
        const std::string fileModule = ModuleOf(fileParts);
        for (const Include& inc : ReadIncludes(root / file)) {
            // Done before the layer test, so files outside the layers are held to the library
            // rules too: a test that includes a Bullet header is reported.
            CheckLibrary(file, inc);
            if (fileLayer < 0) continue;  // tests, benchmarks, tools: above every layer
            const std::vector<std::string> parts = Split(inc.path);
            // Drops bare names like "SDL.h" and paths whose first folder is unknown, like
            // "curl/curl.h". A layer name counts as known even when the tree has no such folder.
            if (parts.size() < 2 || (tops.count(parts[0]) == 0 && LayerOf(parts[0]) < 0))
                continue;  // not ours
            const std::string& top = parts[0];
            const int layer = LayerOf(top);
            const std::string quoted = "\"" + inc.path + "\"";
            // The folder exists in the tree but has no layer, as with tests.
            if (layer < 0) {
                Add(file, inc.line, "includes " + quoted + ": no layer may include " + top + "/");
                continue;
            }
            // A higher rank is further up: engine (0) including game (3) is reported, and game
            // including engine isn't.
            if (layer > fileLayer) {
                Add(file, inc.line,
                    "includes " + quoted + ", a layer up: " + fileTop + " may not include " + top);
                continue;
            }
            if (layer == fileLayer && top != fileTop) {
                Add(file, inc.line,
                    "includes " + quoted + ": " + fileTop + " and " + top +
                        " are side by side and include neither each other");
                continue;
            }
            // Going down is allowed. Past this line both sides share the same top-level folder, so
            // what remains are the rules between its sub-folders.
            if (layer < fileLayer) continue;
            const std::string module = ModuleOf(parts);
            if (module == fileModule) continue;
            // The target lies directly in the top-level folder while the including file is in one
            // of its sub-folders, since equal modules were passed over above.
            if (module == top) {
                Add(file, inc.line,
                    "includes " + quoted + ", a layer up: the files directly in " + top +
                        "/ gather its folders, which may not include them");
                continue;
            }
            // emplace keeps the first include of a pair and ignores later ones. Files directly in
            // the top-level folder add no edge: includes of them from sub-folders were reported
            // above, so they can't be part of a recorded cycle.
            if (fileModule != fileTop) edges[fileModule].emplace(module, Edge{file, inc.line, inc.path});
            const auto from = orderOf.find(fileModule), to = orderOf.find(module);
            // Not used
            if (from != orderOf.end() && to != orderOf.end() && to->second > from->second)
                Add(file, inc.line,
                    "includes " + quoted + ", a layer up: " + fileModule + " comes before " + module +
                        " in the folder order (game/CMakeLists.txt)");
        }
    }

    // The first library with a matching header pattern decides, and later ones aren't consulted.
    // Header patterns are tested against the include as written, and allowed patterns against the
    // file's path from the root.
    void CheckLibrary(const std::string& file, const Include& inc) {
        for (const Library& lib : rules.libraries) {
            const bool isLib = std::any_of(lib.headers.begin(), lib.headers.end(),
                                           [&](const std::string& p) { return GlobMatch(p, inc.path); });
            if (!isLib) continue;
            const bool allowed = std::any_of(lib.allowed.begin(), lib.allowed.end(),
                                             [&](const std::string& p) { return GlobMatch(p, file); });
            if (allowed) return;
            std::string where;
            for (const std::string& p : lib.allowed) where += (where.empty() ? "" : ", ") + p;
            const std::string spelled = inc.angled ? "<" + inc.path + ">" : "\"" + inc.path + "\"";
            Add(file, inc.line,
                "includes " + spelled + ", a " + lib.name + " header; only its adapter files may (" + where +
                    ")");
            return;
        }
    }

    // Folders that reach each other through includes; each cycle is reported at the includes of
    // one shortest round trip.
    void ReportCycles() {
        // index is the order in which a folder was first visited, and low the smallest index it is
        // known to reach among folders still on the stack.
        std::map<std::string, int> index, low;
        std::vector<std::string> stack;
        std::set<std::string> onStack;
        int counter = 0;
        std::vector<std::vector<std::string>> components;
        // Iterative Tarjan: (node, next edge to visit).
        for (const auto& start : edges) {
            if (index.count(start.first)) continue;
            // This list takes the place of recursion: each entry is a folder and its next edge to
            // follow, so a long chain of folders doesn't deepen the call stack.
            std::vector<std::pair<std::string, std::map<std::string, Edge>::const_iterator>> work;
            auto enter = [&](const std::string& v) {
                index[v] = low[v] = counter++;
                stack.push_back(v);
                onStack.insert(v);
                work.emplace_back(v, Targets(v).begin());
            };
            enter(start.first);
            while (!work.empty()) {
                auto& [v, it] = work.back();
                const std::map<std::string, Edge>& out = Targets(v);
                if (it != out.end()) {
                    // The name is copied and the iterator moved on before enter runs, because
                    // enter appends to work, which may move its elements and leave v and it
                    // dangling.
                    const std::string w = it->first;
                    ++it;
                    if (!index.count(w)) {
                        enter(w);
                    } else if (onStack.count(w)) {
                        // A folder no longer on the stack belongs to a finished component and must
                        // not lower this value.
                        low[v] = std::min(low[v], index[w]);
                    }
                    continue;
                }
                // Copied because pop_back destroys the entry that v refers to.
                const std::string done = v;
                work.pop_back();
                if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[done]);
                // Equality marks the folder where a component was entered. For a -> b -> c -> a
                // the indexes are 0, 1 and 2; c sees a and gets low 0, which passes back to b and
                // a. Only a has low equal to index, so all three come off the stack together.
                if (low[done] != index[done]) continue;
                std::vector<std::string> component;
                while (true) {
                    const std::string w = stack.back();
                    stack.pop_back();
                    onStack.erase(w);
                    component.push_back(w);
                    if (w == done) break;
                }
                // A lone folder is no cycle, as includes within one folder never become edges.
                if (component.size() > 1) components.push_back(component);
            }
        }
        for (std::vector<std::string>& component : components) {
            // Starting from the alphabetically first folder keeps the message the same whatever
            // order the search visited them in.
            std::sort(component.begin(), component.end());
            const std::set<std::string> members(component.begin(), component.end());
            const std::vector<std::string> loop = ShortestLoop(component[0], members);
            std::string round;
            for (const std::string& m : loop) round += m + " -> ";
            round += loop[0];
            for (std::size_t i = 0; i < loop.size(); ++i) {
                // The remainder joins the last folder to the first. Both lookups succeed because
                // each step of the loop was found by following a recorded edge.
                const Edge& e = edges.at(loop[i]).at(loop[(i + 1) % loop.size()]);
                Add(e.file, e.line,
                    "includes \"" + e.include + "\", round a cycle between folders: " + round);
            }
        }
    }

    // Looks up without inserting, so edges stays unchanged while iterators into it are in use. The
    // empty map is static, so the reference returned for a folder without edges stays valid.
    const std::map<std::string, Edge>& Targets(const std::string& v) const {
        static const std::map<std::string, Edge> none;
        const auto it = edges.find(v);
        return it == edges.end() ? none : it->second;
    }

    std::vector<std::string> ShortestLoop(const std::string& start,
                                          const std::set<std::string>& members) const {
        // A breadth-first search: parent notes from where each folder was first reached. The start
        // gets no entry, as an edge to it ends the search.
        std::map<std::string, std::string> parent;
        std::queue<std::string> open;
        open.push(start);
        while (!open.empty()) {
            const std::string v = open.front();
            open.pop();
            for (const auto& [w, edge] : Targets(v)) {
                if (!members.count(w)) continue;
                // Folders leave the queue in order of distance, so the first edge back to the
                // start closes a shortest loop. With parents b from a and c from b, the walk back
                // gives c, b, a, and reversing it gives a, b, c.
                if (w == start) {
                    std::vector<std::string> loop{v};
                    while (loop.back() != start) loop.push_back(parent.at(loop.back()));
                    std::reverse(loop.begin(), loop.end());
                    return loop;
                }
                if (parent.count(w)) continue;
                parent[w] = v;
                open.push(w);
            }
        }
        // Components passed in have at least two folders that reach each other, so the search
        // returns from inside the loop for them.
        return {start};
    }

    fs::path root;
    // Held by reference, so the Rules must outlive the Checker. In Check they do, as the Checker
    // is gone before the call returns.
    const Rules& rules;
    std::map<std::string, int> layerOf;
    std::map<std::string, int> orderOf;
    std::set<std::string> tops;
    std::map<std::string, std::map<std::string, Edge>> edges;  // first include of each folder pair
    std::vector<Problem> problems;
};

}  // namespace

// Match relies on the terminating zero that c_str provides to know where both strings end.
bool GlobMatch(const std::string& pattern, const std::string& text) {
    return Match(pattern.c_str(), text.c_str());
}

// The caller gives the sub-folders of game from lowest to highest. A folder left out has no rank
// and is held only to the cycle rule within game.
Rules ProjectRules(std::vector<std::string> gameOrder) {
    Rules r;
    r.layers = {{"engine"}, {"kiln"}, {"npbot", "api"}, {"game"}, {"apps"}};
    r.orderedLayer = "game";
    r.folderOrder = std::move(gameOrder);
    // These top-level folders aren't searched, and since they have no layer either, an include
    // that points into them is ignored as an outside path.
    r.skipped = {"content", "cmake"};
    // Each library stops at the files that wrap it (and at the benchmarks that measure its raw
    // floor next to our wrapper).
    r.libraries = {
        {"Bullet",
         {"bt*.h", "LinearMath/**", "BulletCollision/**", "BulletDynamics/**", "BulletSoftBody/**",
          "Bullet3*/**", "bullet/**"},
         {"engine/physics/detail/**", "bench/**"}},
        {"Recast/Detour",
         {"Detour*.h", "Recast*.h", "DetourCrowd/**", "recastnavigation/**"},
         {"engine/navigation/detail/**", "bench/**"}},
        {"libcurl", {"curl/**"}, {"engine/net/WebRequest.cpp"}},
        {"SDL2",
         {"SDL.h", "SDL_*.h", "SDL2/**"},
         {"engine/audio/SdlAudioBackend.cpp", "engine/render/window/*.cpp",
          "engine/render/window/SdlConvert.h"}},
        // The JSON entry point (engine/json), the readers of parsed values, the two clients that
        // build their records as JSON, and the tests that read files.
        {"nlohmann/json",
         {"nlohmann/**"},
         {"engine/json/**", "engine/assets/detail/**", "engine/storage/PrefsFormat.cpp",
          "engine/services/AnalyticsClient.cpp", "engine/services/AttributionClient.cpp", "tests/**"}},
    };
    return r;
}

std::vector<Problem> Check(const std::filesystem::path& root, const Rules& rules) {
    return Checker(root, rules).Run();
}

}  // namespace includecheck
