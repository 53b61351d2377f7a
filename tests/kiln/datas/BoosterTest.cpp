// Level-scaled booster values and their description prefix.
#include <gtest/gtest.h>

#include "kiln/datas/FloatBooster.h"
#include "kiln/datas/IntBooster.h"

namespace KilnExtension {
namespace {

// Checks that a booster's value is its base plus the increase times the level, and that the prefix
// is a plus sign only for values above zero. For base -2 and increase 1, level 1 gives -1 without
// a prefix and level 3 gives 1 with one.
TEST(BoosterTest, ValueGrowsWithLevelAndPrefixShowsPositiveOnly) {
    const struct {
        float boost, increase;
        int level;
        float value;
        const char* prefix;
    } cases[] = {
        {1.5f, 0.5f, 0, 1.5f, "+"}, {1.5f, 0.5f, 3, 3.0f, "+"}, {0, 0, 5, 0, ""},
        {-2, 1, 1, -1, ""},         {-2, 1, 3, 1, "+"},         {2, -1, 2, 0, ""},
    };
    for (const auto& c : cases) {
        FloatBooster f{c.boost, c.increase};
        // Doubling turns the halves into whole numbers: 1.5 and 0.5 become 3 and 1, so level 3
        // gives 6, twice the float result.
        IntBooster i{static_cast<int>(c.boost * 2), static_cast<int>(c.increase * 2)};
        EXPECT_FLOAT_EQ(f.GetBoostValue(c.level), c.value);
        EXPECT_EQ(f.GetDescriptionPrefix(c.level), c.prefix);
        EXPECT_EQ(i.GetBoostValue(c.level), static_cast<int>(c.value * 2));
        EXPECT_EQ(i.GetDescriptionPrefix(c.level), c.prefix);
    }
}

}  // namespace
}  // namespace KilnExtension
