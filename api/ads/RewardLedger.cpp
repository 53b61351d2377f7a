/*
 * Keeps the pending grants as text under PENDING_KEY and rebuilds the list from it at each
 * operation; only the payers live in memory. Grant appends an entry, saves, then calls Pay, which
 * runs the kind's payer, rewrites the list without the entry and saves again. SetPayer runs the
 * same Pay over what earlier runs left. Escape and Unescape must stay exact inverses, since Write
 * and Read rely on them to keep tabs and newlines as separators alone.
 */
#include "api/ads/RewardLedger.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include "engine/core/Debug.h"
#include "engine/core/FrameOrder.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/storage/PlayerPrefs.h"

namespace API::Ads {

namespace {

// Stored as one string: an entry per line, its fields separated by tabs; '%', tab and newline
// inside a field are written as %25, %09 and %0A.
std::string Escape(const std::string& field) {
    std::string out;
    for (char c : field) {
        // The percent sign has to be escaped too, or a field holding the literal text "%09" would
        // come back as a tab. It is written as "%2509", which Unescape turns back into "%09".
        if (c == '%') {
            out += "%25";
        } else if (c == '\t') {
            out += "%09";
        } else if (c == '\n') {
            out += "%0A";
        } else if (c == '\r') {
            out += "%0D";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Both code characters must lie inside the field; a cut-off "%2" at the end, or an unknown
        // code, is copied as it stands.
        if (field[i] == '%' && i + 2 < field.size()) {
            const std::string code = field.substr(i + 1, 2);
            if (code == "25" || code == "09" || code == "0A" || code == "0D") {
                out += code == "25" ? '%' : code == "09" ? '\t' : code == "0A" ? '\n' : '\r';
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<RewardLedger::Entry> Read() {
    std::vector<RewardLedger::Entry> entries;
    const std::string text = engine::PlayerPrefs::GetString(RewardLedger::PENDING_KEY);
    std::size_t start = 0;
    int damaged = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // For a last line without a newline, end is the text's size, so start passes it and the
        // loop ends.
        start = end + 1;
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        // Splits at every tab and keeps empty fields, so an entry with no placement still has
        // four. Unescaping comes after the split, when a restored tab can no longer be taken for a
        // separator.
        while (true) {
            const std::size_t tab = line.find('\t', from);
            fields.push_back(
                Unescape(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from)));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (fields.size() != 4 || fields[0].empty() || fields[1].empty()) {
            ++damaged;
            continue;
        }
        entries.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    if (damaged > 0)
        engine::Debug::LogError("[RewardLedger] " + std::to_string(damaged) +
                                " unreadable pending grant(s) skipped");
    return entries;
}

void Write(const std::vector<RewardLedger::Entry>& entries) {
    if (entries.empty()) {
        engine::PlayerPrefs::DeleteKey(RewardLedger::PENDING_KEY);
        return;
    }
    std::string text;
    for (const auto& e : entries)
        text +=
            Escape(e.id) + '\t' + Escape(e.kind) + '\t' + Escape(e.what) + '\t' + Escape(e.placement) + '\n';
    engine::PlayerPrefs::SetString(RewardLedger::PENDING_KEY, text);
}

// The reset hook is added inside the static's initialiser, hence once; it calls Payers() only when
// it fires, after the map is built.
std::map<std::string, RewardLedger::Payer>& Payers() {
    static std::map<std::string, RewardLedger::Payer> payers = [] {
        engine::Loop::AddHook(engine::FrameOrder::ResetModules, [] { Payers().clear(); });
        return std::map<std::string, RewardLedger::Payer>{};
    }();
    return payers;
}

// Joins the milliseconds since the epoch, a counter and 32 random bits, so two grants within one
// millisecond still differ by the counter.
std::string NewId() {
    static std::mt19937_64 rng{engine::Random::StreamSeed("reward ledger")};
    static unsigned counter = 0;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char buf[64];
    std::snprintf(
        buf, sizeof buf, "%llx-%x-%08llx",
        static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()),
        ++counter, static_cast<unsigned long long>(rng() & 0xffffffffULL));
    return buf;
}

// Pays the pending grant `id` and saves the reward with its removal; false when it is not pending
// or its kind has no payer.
bool Pay(const std::string& id) {
    std::vector<RewardLedger::Entry> entries = Read();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->id != id) continue;
        auto payer = Payers().find(it->kind);
        if (payer == Payers().end() || !payer->second) return false;
        // Copied because the erase below invalidates the iterator while the payer still needs the
        // values.
        const RewardLedger::Entry entry = *it;
        entries.erase(it);
        // On false the shortened list is discarded unwritten, so the stored text still holds the
        // grant.
        if (!payer->second(entry.what, entry.placement)) return false;
        Write(entries);
        engine::PlayerPrefs::Save();
        return true;
    }
    return false;
}

}  // namespace

void RewardLedger::SetPayer(const std::string& kind, Payer payer) {
    Payers()[kind] = std::move(payer);
    // Loops over a snapshot; Pay reads the store afresh for each id, so the list it rewrites
    // already lacks the grants paid earlier in this loop.
    for (const Entry& e : Read())
        if (e.kind == kind && Pay(e.id))
            engine::Debug::Log("[RewardLedger] Paid the " + kind + " reward \"" + e.what +
                               "\" earned in an earlier run at " + e.placement);
}

void RewardLedger::ClearPayers() {
    Payers().clear();
}

std::string RewardLedger::Grant(const RewardGrant& grant, const std::string& placement) {
    std::vector<Entry> entries = Read();
    const std::string id = NewId();
    // An empty kind is stored as "unknown" because Read counts an entry with an empty kind as
    // damaged and skips it.
    entries.push_back({id, grant.kind.empty() ? "unknown" : grant.kind, grant.what, placement});
    Write(entries);
    engine::PlayerPrefs::Save();
    if (AfterRecordHook) AfterRecordHook();
    // A payer that returned false gives no warning here; only a kind without a payer does.
    if (!Pay(id) && Payers().find(grant.kind) == Payers().end())
        engine::Debug::LogWarning("[RewardLedger] No payer for " + grant.kind +
                                  " rewards yet; the grant is kept");
    return id;
}

std::vector<RewardLedger::Entry> RewardLedger::Pending() {
    return Read();
}

}  // namespace API::Ads
