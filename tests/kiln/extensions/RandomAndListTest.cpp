// Chance tests, list picks and draw bags: empty lists give the empty value, draws without
// replacement never repeat within a cycle, weights shape the odds.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Vector3.h"
#include "kiln/extensions/ListExtension.h"
#include "kiln/extensions/QueueExtension.h"
#include "kiln/extensions/RandomExtension.h"
#include "kiln/extensions/UniquePopList.h"
#include "kiln/extensions/WeightRandomer.h"

namespace KilnExtension {
namespace {

// The generator's state is global, so it is saved before the test and restored after it, leaving
// other tests' draws undisturbed. The fixed seed gives every run the same sequence, which keeps
// the checks on frequencies repeatable.
class SeededTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = engine::Random::GetState();
        engine::Random::InitState(1234);
    }
    void TearDown() override { engine::Random::SetState(saved); }
    engine::Random::State saved{};
};

using RandomExtensionTest = SeededTest;
using ListExtensionTest = SeededTest;
using DrawBagTest = SeededTest;

TEST_F(RandomExtensionTest, RatioIsClampedToZeroOne) {
    // Ratios at or beyond either end must be certain, so their bounds leave no slack. For 0.25
    // about 2500 hits are expected with a standard deviation near 43, so a margin of 200 is wide.
    const struct {
        float ratio;
        int minHits, maxHits;  // out of 10000
    } cases[] = {{0, 0, 0}, {-2, 0, 0}, {1, 10000, 10000}, {5, 10000, 10000}, {0.25f, 2300, 2700}};
    for (const auto& c : cases) {
        int hits = 0;
        for (int i = 0; i < 10000; ++i) hits += RandomExtension::Bool(c.ratio) ? 1 : 0;
        EXPECT_GE(hits, c.minHits) << "ratio " << c.ratio;
        EXPECT_LE(hits, c.maxHits) << "ratio " << c.ratio;
    }
    // NaN compares false with every number, so clamping alone may not settle it. It must count as
    // no chance.
    EXPECT_FALSE(RandomExtension::Bool(std::numeric_limits<float>::quiet_NaN()));
}

struct Item {};

TEST_F(ListExtensionTest, EmptyListsGiveTheEmptyValue) {
    std::vector<int> ints;
    std::vector<engine::Vector3> points;
    std::vector<Item*> items;
    // The empty value is the type's zero: 0 for int, the zero vector for points and nullptr for
    // pointers. A caller cannot tell it from a stored zero, so it has to check for an empty list
    // when that matters.
    EXPECT_EQ(ListExtension::RandomElement(ints), 0);
    EXPECT_EQ(ListExtension::PopRandomElement(ints), 0);
    EXPECT_EQ(ListExtension::GetElementClamp(ints, 4), 0);
    EXPECT_EQ(ListExtension::PopFirstElement(ints), 0);
    EXPECT_EQ(ListExtension::PopLastElement(ints), 0);
    // An empty list gives index 0, which is not a valid position in it, while LastIndex gives -1.
    // Check for emptiness before indexing with either.
    EXPECT_EQ(ListExtension::RandomIndex(ints), 0);
    EXPECT_EQ(ListExtension::LastIndex(ints), -1);
    EXPECT_EQ(ListExtension::FirstElement(points), engine::Vector3::zero());
    EXPECT_EQ(ListExtension::LastElement(points), engine::Vector3::zero());
    EXPECT_EQ(ListExtension::RandomElement(items), nullptr);
    EXPECT_TRUE(ListExtension::RandomElements(ints, 3, true).empty());
    EXPECT_TRUE(ListExtension::Mix(ints).empty());
}

TEST_F(ListExtensionTest, ClampedAccessAndEnds) {
    const std::vector<int> list{10, 20, 30};
    // Indexes below 0 use the first element and those past the end use the last, so -3 gives 10
    // and 99 gives 30.
    const struct { int index, expected; } cases[] = {{-3, 10}, {0, 10}, {1, 20}, {2, 30}, {99, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(ListExtension::GetElementClamp(list, c.index), c.expected) << c.index;
    EXPECT_EQ(ListExtension::LastIndex(list), 2);

    std::vector<int> ends = list;
    EXPECT_EQ(ListExtension::PopFirstElement(ends), 10);
    EXPECT_EQ(ListExtension::PopLastElement(ends), 30);
    // Both pops remove what they return, so only the middle element is left.
    EXPECT_EQ(ends, std::vector<int>{20});

    std::vector<int> swapped = list;
    ListExtension::Swap(swapped, 0, 2);
    EXPECT_EQ(swapped, (std::vector<int>{30, 20, 10}));
    ListExtension::Swap(swapped, 0, 3);  // out of range: unchanged, not a crash
    EXPECT_EQ(swapped, (std::vector<int>{30, 20, 10}));
}

TEST_F(ListExtensionTest, PopRandomDrawsEachElementOnce) {
    for (int round = 0; round < 20; ++round) {
        std::vector<int> bag{1, 2, 3, 4, 5};
        std::vector<int> drawn;
        while (!bag.empty()) drawn.push_back(ListExtension::PopRandomElement(bag));
        // The draw order is random, so the result is sorted before comparing. Equality then shows
        // that nothing was lost or drawn twice.
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

TEST_F(ListExtensionTest, RandomElementsRefillOnlyWithRepeats) {
    const std::vector<char> list{'a', 'b'};
    for (int round = 0; round < 20; ++round) {
        std::vector<char> once = ListExtension::RandomElements(list, 5, false);
        // Five are asked for but only two exist, so without repeats the result is shorter than
        // requested. ASSERT guards the indexing below.
        ASSERT_EQ(once.size(), 2u);
        EXPECT_NE(once[0], once[1]);

        std::vector<char> repeated = ListExtension::RandomElements(list, 5, true);
        ASSERT_EQ(repeated.size(), 5u);
        EXPECT_NE(repeated[0], repeated[1]) << "the first cycle draws without replacement";
        // Five draws from two elements make two full cycles and one extra, so each letter appears
        // at least twice and one of them three times.
        EXPECT_GE(std::count(repeated.begin(), repeated.end(), 'a'), 2);
        EXPECT_GE(std::count(repeated.begin(), repeated.end(), 'b'), 2);
    }
}

TEST_F(ListExtensionTest, MixIsAPermutationAndLeavesTheInput) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6};
    bool reordered = false;
    for (int round = 0; round < 20; ++round) {
        std::vector<int> mixed = ListExtension::Mix(list);
        // A fair shuffle of six elements keeps the order once in 720 times, so a single unchanged
        // round is no failure; one change in 20 rounds is enough. The comparison must come before
        // the sort, which restores the order.
        reordered = reordered || mixed != list;
        std::sort(mixed.begin(), mixed.end());
        EXPECT_EQ(mixed, list);
    }
    EXPECT_TRUE(reordered);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ListExtensionTest, Conversions) {
    const std::map<std::string, int> dictionary{{"a", 1}, {"b", 2}};
    // std::map iterates in key order, so the values follow the keys "a" and "b".
    EXPECT_EQ(ListExtension::ValueList(dictionary), (std::vector<int>{1, 2}));
    EXPECT_EQ(ListExtension::KeyHashset(dictionary).size(), 2u);

    std::queue<int> queue = ListExtension::ToQueue(std::vector<int>{7, 8, 9});
    EXPECT_EQ(queue.front(), 7);
    EXPECT_EQ(ListExtension::ValueList(queue), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(queue.size(), 3u) << "the queue is unchanged";

    std::queue<int> more = ListExtension::ToQueue(std::vector<int>{10, 11});
    QueueExtension::AddRange(queue, more);
    // AddRange moves the elements: they join the back of the first queue in order, and the second
    // is left empty.
    EXPECT_TRUE(more.empty());
    EXPECT_EQ(ListExtension::ValueList(queue), (std::vector<int>{7, 8, 9, 10, 11}));

    std::vector<int> list{1};
    ListExtension::Add(list, {2, 3});
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
}

TEST_F(DrawBagTest, EveryElementOncePerCycle) {
    UniquePopList<int> bag;
    // No source has been set yet, and Pop must cope with that too.
    EXPECT_EQ(bag.Pop(), 0) << "an empty source gives the empty value";

    auto source = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
    bag.SetSource(source);
    for (int cycle = 0; cycle < 5; ++cycle) {
        std::vector<int> drawn{bag.Pop(), bag.Pop(), bag.Pop()};
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3})) << "cycle " << cycle;
    }
    bag.Pop();
    // Five cycles used exactly 15 pops, so this one refills the bag with three elements and takes
    // one, leaving two.
    EXPECT_EQ(bag.Remaining(), 2) << "the fourth pop starts a new cycle";

    // The source is used, not copied: a change shows from the next cycle on.
    source->push_back(4);
    // These two pops finish the cycle that began before 4 was added. The four pops after them form
    // the first cycle that includes it.
    bag.Pop();
    bag.Pop();
    std::vector<int> next{bag.Pop(), bag.Pop(), bag.Pop(), bag.Pop()};
    std::sort(next.begin(), next.end());
    EXPECT_EQ(next, (std::vector<int>{1, 2, 3, 4}));

    // A new source empties the bag at once.
    bag.Pop();
    // The pop above left three elements waiting. Replacing the source drops them, so the next pop
    // can only give 9.
    bag.SetSource(std::vector<int>{9});
    EXPECT_EQ(bag.Pop(), 9);
}

TEST_F(DrawBagTest, WeightsShapeTheOdds) {
    // An item's share is its weight divided by the sum of the positive weights: 3 and 1 give 3/4
    // and 1/4. An item of weight 0 is not drawn while another has a positive weight.
    const struct {
        std::vector<int> weights;
        std::vector<double> share;  // expected share of each item
    } cases[] = {
        {{1, 1}, {0.5, 0.5}},       {{3, 1}, {0.75, 0.25}},
        {{0, 5}, {0, 1}},           {{0, -2}, {0.5, 0.5}},  // none eligible: either item, equally
        {{2, 0, 2}, {0.5, 0, 0.5}},
    };
    // With 20000 draws the standard deviation of a share is at most about 0.0035, so the tolerance
    // of 0.02 is more than five times that.
    const int draws = 20000;
    for (const auto& c : cases) {
        WeightRandomer<int> randomer;
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            randomer.AddItem(static_cast<int>(i), c.weights[i]);
        std::vector<int> counts(c.weights.size(), 0);
        // Each item was added with its own index as its value, so the drawn item directly selects
        // its counter.
        for (int i = 0; i < draws; ++i) ++counts[randomer.GetRandomItem()];
        for (std::size_t i = 0; i < counts.size(); ++i)
            EXPECT_NEAR(counts[i] / double(draws), c.share[i], 0.02)
                << "item " << i << " of case " << c.weights[0];
    }
    EXPECT_EQ(WeightRandomer<std::string>().GetRandomItem(), "") << "nothing to pick";
}

}  // namespace
}  // namespace KilnExtension
