// The reward ledger against a real store in a save folder: a grant is paid once, also when the
// process dies between recording it and paying it, and never twice across restarts.
#include "api/ads/RewardLedger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "engine/storage/PlayerPrefs.h"
#include "tests/api/ApiTestSupport.h"

using API::Ads::RewardLedger;
using engine::PlayerPrefs;

namespace {

void PayCoins() {
    RewardLedger::SetPayer("coins", [](const std::string& what, const std::string&) {
        PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins") + std::atoi(what.c_str()));
        return true;
    });
}

class RewardLedgerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(save.path)); }
    void TearDown() override {
        RewardLedger::ClearPayers();
        RewardLedger::AfterRecordHook = nullptr;
        PlayerPrefs::Close();
    }
    // The next launch: the process's payers are gone, the store is read back from the folder.
    void Restart() {
        RewardLedger::ClearPayers();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(save.path));
    }
    api_test::TempFolder save;
};

TEST_F(RewardLedgerTest, AGrantIsPaidOnceAndStaysPaidAcrossRestarts) {
    PayCoins();
    RewardLedger::Grant({"coins", "10"}, "shop");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
    EXPECT_TRUE(RewardLedger::Pending().empty());
    Restart();
    PayCoins();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
}

TEST_F(RewardLedgerTest, ACrashBetweenRecordingAndPayingPaysOnceAtTheNextStart) {
    PlayerPrefs::Close();
    // The child records the grant, then dies before the payment.
    EXPECT_EXIT(
        {
            if (!PlayerPrefs::Open(save.path)) std::_Exit(3);
            PayCoins();
            RewardLedger::AfterRecordHook = [] { std::abort(); };
            RewardLedger::Grant({"coins", "7"}, "go_back");
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    ASSERT_TRUE(PlayerPrefs::Open(save.path));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0) << "not paid yet";
    ASSERT_EQ(RewardLedger::Pending().size(), 1u);
    EXPECT_EQ(RewardLedger::Pending()[0].placement, "go_back");
    PayCoins();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 7);
    EXPECT_TRUE(RewardLedger::Pending().empty());
    Restart();
    PayCoins();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 7) << "never twice";
}

TEST_F(RewardLedgerTest, AGrantWithoutAPayerWaitsForOneAndOddTextSurvives) {
    RewardLedger::Grant({"skin", "tab\there\nand %0A newline"}, "shop\t1");
    ASSERT_EQ(RewardLedger::Pending().size(), 1u);
    EXPECT_EQ(RewardLedger::Pending()[0].what, "tab\there\nand %0A newline");
    EXPECT_EQ(RewardLedger::Pending()[0].placement, "shop\t1");
    Restart();
    std::string paid;
    RewardLedger::SetPayer("skin", [&paid](const std::string& what, const std::string&) {
        paid = what;
        return true;
    });
    EXPECT_EQ(paid, "tab\there\nand %0A newline");
    EXPECT_TRUE(RewardLedger::Pending().empty());
}

}  // namespace
