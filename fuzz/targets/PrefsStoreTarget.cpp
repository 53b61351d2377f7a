// The whole store over any three files: a snapshot, its backup and a journal (the input's parts,
// split at zero bytes; the journal's lines get their right checksums). Opening and closing must
// leave a sound prefs.json that reopens to the same values, keep a damaged snapshot aside, and
// never turn it into the backup.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/storage/PrefsFormat.h"
#include "engine/storage/PrefsStore.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/JournalText.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;
using namespace engine::prefs;

// A folder on a memory file system when there is one: syncs cost nothing there.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("skyhop-fuzz-store-" + std::to_string(::getpid()));
    }();
    return folder;
}

std::optional<std::string> ReadIfThere(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

int FuzzPrefsStore(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (std::size_t pos = 0; parts.size() < 3;) {
        const std::size_t zero = input.find('\0', pos);
        parts.push_back(
            input.substr(pos, zero == std::string_view::npos ? std::string_view::npos : zero - pos));
        if (zero == std::string_view::npos) break;
        pos = zero + 1;
    }
    const fs::path& dir = Folder();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path snapshot = dir / "prefs.json", backup = dir / "prefs.json.bak";
    // An empty part is no file at all.
    if (!parts[0].empty()) WriteFile(snapshot, parts[0]);
    if (parts.size() > 1 && !parts[1].empty()) WriteFile(backup, parts[1]);
    if (parts.size() > 2 && !parts[2].empty()) WriteFile(dir / "prefs.journal", WithChecksums(parts[2]));

    bool damaged = false;
    if (!parts[0].empty()) {
        const engine::Result<Snapshot> s = ParseSnapshot(parts[0]);
        damaged = !s.ok() || !s->unreadable.empty();
    }
    const std::optional<std::string> backupBefore = ReadIfThere(backup);
    {
        PrefsStore store;
        FUZZ_CHECK(store.Open(dir.string()));
        store.Close();
    }
    FUZZ_CHECK(!fs::exists(dir / "prefs.journal"));
    if (damaged) {
        FUZZ_CHECK(ReadIfThere(dir / "prefs.json.damaged") == std::string(parts[0]));
        FUZZ_CHECK(ReadIfThere(backup) == backupBefore);
    }
    const std::optional<std::string> written = ReadIfThere(snapshot);
    if (!written) return 0;
    const engine::Result<Snapshot> loaded = ParseSnapshot(*written);
    FUZZ_CHECK(loaded.ok());
    FUZZ_CHECK(loaded->unreadable.empty());
    {
        // Reopened: the same values, and a close that has nothing to write leaves the file alone.
        PrefsStore again;
        FUZZ_CHECK(again.Open(dir.string()));
        for (const auto& [key, value] : loaded->entries) {
            const Value* found = again.Find(key);
            FUZZ_CHECK(found != nullptr && SameValue(*found, value));
        }
        again.Close();
    }
    FUZZ_CHECK(ReadIfThere(snapshot) == written);
    return 0;
}

}  // namespace fuzz
