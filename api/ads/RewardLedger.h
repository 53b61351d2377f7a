// The grants of finished rewarded videos, kept in the preferences store so that a reward that was
// earned is paid exactly once, even when the process dies between earning and paying it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace API::Ads {

// What a video pays: a kind with a payer of its own, and what of that kind ("skin", "skin_3").
struct RewardGrant {
    std::string kind;
    std::string what;
};

// Each grant goes through two saves. First the grant (a unique id, the kind, what, the placement)
// is saved as pending; then its kind's payer writes the reward to the store, and the reward and
// the grant's removal are saved together, as one journal record. A crash before the first save
// loses an unpaid grant that was never promised; between the two, the next start finds the grant
// pending and pays it when the kind's payer is set; after the second, the grant is gone. So a
// payer must only write to the store (never Save itself): then a grant is never paid twice.
//
// A pending grant whose kind gets no payer in a run stays pending (a later version may pay it).
class RewardLedger {
public:
    // Writes the reward to the store and says whether it could (false keeps the grant pending, e.g.
    // when what it names is not loaded).
    using Payer = std::function<bool(const std::string& what, const std::string& placement)>;

    // Sets the payer of a kind and pays the grants of that kind left pending by an earlier run.
    // Payers belong to one run of the world: a loop reset clears them.
    static void SetPayer(const std::string& kind, Payer payer);
    static void ClearPayers();

    // Records the grant, then pays it when its kind has a payer (else it stays pending). Returns
    // the grant's id.
    static std::string Grant(const RewardGrant& grant, const std::string& placement);

    struct Entry {
        std::string id;
        std::string kind;
        std::string what;
        std::string placement;
    };
    static std::vector<Entry> Pending();

    // Runs between the two saves of a grant (crash tests abort there).
    static inline std::function<void()> AfterRecordHook;

    static constexpr const char* PENDING_KEY = "reward_ledger_pending";
};

}  // namespace API::Ads
