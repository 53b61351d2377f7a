// Item list views: items made on demand from the item template, reused across displays, ordered
// like the records; surplus items hidden and parked under the item parent.
#include "kiln/gui/ListItemView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "kiln/datas/BaseData.h"
#include "kiln/gui/BaseDataView.h"

namespace listtest {
namespace {

using KilnExtension::BaseData;

// Displays lists of records in a list component and reads the result back from two sides: the
// list's own collections of used and spare items, and the order and active flags of the children
// under its Content transform. The small view and list subclasses count their callbacks, which is
// how a reused item is told from a newly made one. The fixture registers the component types, then
// instantiates the list from a template, and its helpers condense the outcome to short strings.
// One test builds a separate list by hand to see how a record of the wrong class is handled.
class RecordView : public KilnExtension::GUI::BaseDataView<BaseData> {
public:
    int resets = 0;
    void ResetView() override { ++resets; }
};

class RecordList : public KilnExtension::GUI::ListItemView<RecordView, BaseData> {
public:
    // Counts only items made during a display. The two items already laid out in the template do
    // not add to it.
    int spawned = 0;
    int displays = 0;
    // Grows over all displays of a test because nothing clears it, so it can be compared with a
    // plain 0..n-1 sequence only after the first display.
    std::vector<int> displayedIndexes;

protected:
    void OnItemSpawned(RecordView*) override { ++spawned; }
    void OnItemDisplayed(RecordView*, int index) override { displayedIndexes.push_back(index); }
    void OnDisplay() override { ++displays; }
};

// A content record of a class the list does not show.
class OtherRecord : public BaseData {};

class ListItemViewTest : public ::testing::Test {
protected:
    // Registration comes before the template is loaded and instantiated, so that the component
    // types are known by then.
    ListItemViewTest() {
        engine::RegisterAssetTypes();
        engine::RegisterUiTypes();
        engine::TypeRegistry::Register<RecordView>("RecordView");
        engine::TypeRegistry::Register<RecordList>("RecordList");
        engine::Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/tests/kiln/gui/fixtures");
        list = engine::Instantiate<RecordList>(engine::Resources::LoadTemplate("Lists/RecordList"));
    }
    ~ListItemViewTest() override { engine::Resources::ClearCache(); }

    // Makes one record per character, so "abcd" gives four records named "a" to "d" and the same
    // strings can be compared with Shown() and Children().
    static std::vector<std::shared_ptr<BaseData>> Records(const std::string& names) {
        std::vector<std::shared_ptr<BaseData>> records;
        for (char c : names) {
            auto record = std::make_shared<BaseData>();
            record->Name = std::string(1, c);
            records.push_back(record);
        }
        return records;
    }

    // The names shown by the items in use, in display order, e.g. "abc".
    std::string Shown() const {
        std::string s;
        // The "?" keeps one character per item, so an item in use without a record still shows up
        // in the comparison.
        for (const auto& item : list->UsingItems()) s += item->HoldingData ? item->HoldingData->Name : "?";
        return s;
    }
    // Every item's state in the order of the item parent's children: record name when shown,
    // "-" when hidden.
    std::string Children() const {
        std::string s;
        engine::Transform* content = list->transform()->Find("Content");
        for (engine::Transform* child : content->Children()) {
            auto* item = child->gameObject()->GetComponent<RecordView>();
            // The active flag is tested first, so a hidden item that still holds an earlier record
            // reads as "-".
            s += child->gameObject()->activeSelf() && item->HoldingData ? item->HoldingData->Name : "-";
        }
        return s;
    }
    // Returns plain pointers without ownership; they serve to compare item identity between
    // displays.
    std::vector<RecordView*> Items() const {
        std::vector<RecordView*> items;
        for (const auto& item : list->UsingItems()) items.push_back(item.get());
        return items;
    }

    engine::Loop loop;
    RecordList* list = nullptr;
};

TEST_F(ListItemViewTest, ShorterListParksTheSurplusAndALongerOneMakesOnlyTheMissingItems) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->UnuseItems().size(), 2u) << "the active items laid out in the template are spares";

    list->Display(Records("abcd"));
    // Four records less two spares leave two items to make.
    EXPECT_EQ(list->spawned, 2);
    EXPECT_EQ(Shown(), "abcd");
    // Two spares and two new items fill the first four children; the fifth is a hidden child that
    // is in neither of the list's collections.
    EXPECT_EQ(Children(), "abcd-");
    EXPECT_EQ(list->displayedIndexes, (std::vector<int>{0, 1, 2, 3}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->UsingItems()[i]->Index, i);
    const std::vector<RecordView*> firstItems = Items();

    list->Display(Records("xy"));
    EXPECT_EQ(list->spawned, 2);
    EXPECT_EQ(Shown(), "xy");
    // The items kept are the first two of the earlier display, in their old order, and not just
    // any two.
    EXPECT_EQ(Items(), (std::vector<RecordView*>{firstItems[0], firstItems[1]}));
    ASSERT_EQ(list->UnuseItems().size(), 2u);
    for (const auto& spare : list->UnuseItems()) {
        EXPECT_FALSE(spare->gameObject()->activeSelf());
        EXPECT_EQ(spare->transform()->parent(), list->transform()->Find("Content"));
    }

    list->Display(Records("pqr"));
    EXPECT_EQ(list->spawned, 2) << "a parked item is shown again instead of a new one";
    EXPECT_EQ(Shown(), "pqr");
    EXPECT_EQ(Children().substr(0, 3), "pqr");

    list->Display(Records("klmno"));
    // Four items exist by now, so the fifth record needs exactly one more and the count goes from
    // 2 to 3.
    EXPECT_EQ(list->spawned, 3);
    EXPECT_EQ(Shown(), "klmno");
    EXPECT_EQ(Children(), "klmno-");
    EXPECT_TRUE(list->UnuseItems().empty());
    EXPECT_EQ(list->displays, 4);
}

TEST_F(ListItemViewTest, SameListTwiceShowsTheSameItemsInTheSameOrder) {
    const auto records = Records("abc");
    list->Display(records);
    const std::vector<RecordView*> items = Items();
    const int spawned = list->spawned;
    list->Display(records);
    EXPECT_EQ(list->spawned, spawned);
    // Compares pointers: equal names alone would not show that each item kept its place.
    EXPECT_EQ(Items(), items);
    EXPECT_EQ(Children(), "abc-");
    // Compares shared pointers, so the item must hold the very record it was given and not a copy.
    EXPECT_EQ(items[0]->HoldingData, records[0]);
}

TEST_F(ListItemViewTest, EmptyListHidesEveryItemAndStillReportsTheDisplay) {
    list->Display(Records("abc"));
    list->Display(std::vector<std::shared_ptr<BaseData>>{});
    EXPECT_TRUE(list->UsingItems().empty());
    // Two items from the template and the one made for "abc" are all spare now; the fourth "-"
    // below is the hidden child.
    EXPECT_EQ(list->UnuseItems().size(), 3u);
    EXPECT_EQ(Children(), "----");
    EXPECT_EQ(list->displays, 2);
}

class OtherView : public KilnExtension::GUI::ItemView<OtherRecord> {};
// Its record type is narrower than BaseData, so a plain BaseData handed to Display can fail the
// type check.
class OtherList : public KilnExtension::GUI::ListItemView<OtherView, OtherRecord> {};

TEST_F(ListItemViewTest, RecordOfAnotherClassIsLeftOutWithAnErrorLine) {
    engine::TypeRegistry::Register<OtherView>("OtherView");
    engine::GameObject* prototype = engine::GameObject::Create("Other item");
    prototype->AddComponent<OtherView>();
    engine::GameObject* host = engine::GameObject::Create("Other list");
    auto* other = host->AddComponent<OtherList>();
    // The prefab is made in memory from a game object, so this test needs no template file.
    other->prefab = engine::AssetRef<engine::Template>(engine::Template::FromObject(prototype));

    std::vector<std::shared_ptr<BaseData>> records{
        std::make_shared<OtherRecord>(), std::make_shared<BaseData>(), std::make_shared<OtherRecord>()};
    records[0]->Name = "a";
    records[2]->Name = "c";
    engine::LogCapture log;
    other->Display(records);
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              std::vector<std::string>{"ListItemView: record 1 is not of the list's record type; left out"});
    ASSERT_EQ(other->UsingItems().size(), 2u);
    EXPECT_EQ(other->UsingItems()[0]->HoldingData->Name, "a");
    EXPECT_EQ(other->UsingItems()[1]->HoldingData->Name, "c");
    // Index counts the items shown, not the records given: "c" is record 2 but item 1. The error
    // line, in contrast, names the position in the input.
    EXPECT_EQ(other->UsingItems()[1]->Index, 1);
}

TEST_F(ListItemViewTest, DataViewShowsNameDescriptionAndIconAtItsOwnSize) {
    auto record = std::make_shared<BaseData>();
    record->Name = "Ninja";
    record->Description = "Fast";
    // Width and height differ, so swapping them would be noticed in the size check below.
    auto sprite = engine::Sprite::Create("Textures/ninja.png", engine::Rect(0, 0, 64, 32));
    record->Avatar = engine::AssetRef<engine::Sprite>(sprite);
    list->Display(std::vector<std::shared_ptr<BaseData>>{record});

    RecordView* item = list->UsingItems().at(0).get();
    // A single display resets a view once; the list's own ResetView() below reaches the item and
    // makes it two.
    EXPECT_EQ(item->resets, 1);
    EXPECT_EQ(item->nameText->text(), "Ninja");
    EXPECT_EQ(item->descriptionText->text(), "Fast");
    EXPECT_EQ(item->avatarImage->sprite(), sprite);
    EXPECT_EQ(item->avatarImage->rectTransform()->sizeDelta(), engine::Vector2(64, 32));
    list->ResetView();
    EXPECT_EQ(item->resets, 2);
}

}  // namespace
}  // namespace listtest
