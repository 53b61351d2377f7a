// The tabbed popup as a toolkit user builds one: a popup of colour pages with one tab per colour.
// Tabs are made once at set-up with their titles, the opening tab is selected and shown at every
// open, a click on another tab moves the selection and shows its page, and a click on the
// selected tab does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kiln/gui/GUIController.h"
#include "kiln/gui/GroupGUI.h"
#include "tests/kiln/gui/GuiTestScreens.h"

namespace guitest {
namespace {

using KilnExtension::GUI::GUIController;

class ColourTab : public KilnExtension::GUI::BaseTab<std::string> {};

class ColourGroupGUI : public KilnExtension::GUI::GroupGUI<std::string> {
public:
    std::vector<std::string> Datas() override { return {"red", "green", "blue"}; }
    std::vector<std::string> Titles() override { return {"Warm_Red", "Green", "Cool_Blue"}; }
    void Display(std::string data) override { shown.push_back(data); }
    int OpenTabIndex() override { return openTab; }
    void GoTo(int position) override { scrolledTo.push_back(position); }

    std::vector<std::string> shown;
    std::vector<int> scrolledTo;
    int openTab = 0;
};

class GroupGUITest : public GuiTest {
protected:
    GroupGUITest() {
        engine::TypeRegistry::Register<ColourTab>("ColourTab");
        engine::TypeRegistry::Register<ColourGroupGUI>("ColourGroupGUI");
    }
    static std::vector<std::string> Selection(const ColourGroupGUI* group) {
        std::vector<std::string> out;
        for (const auto& tab : group->tabs)
            out.push_back(tab->isSelected ? "[" + tab->Data + "]" : tab->Data);
        return out;
    }
};

TEST_F(GroupGUITest, TabsAreMadeOnceAndTheOpeningTabIsShownAtEveryOpen) {
    ColourGroupGUI* group = GUIController::Ins()->Open<ColourGroupGUI>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->tabs.size(), 3u);
    EXPECT_EQ(group->tabs[0]->transform()->parent(), group->tabsParent.get());
    EXPECT_EQ(group->tabs[0]->titleText->text(), "Warm\nRed");
    EXPECT_EQ(group->tabs[1]->titleText->text(), "Green");
    EXPECT_EQ(Selection(group), (std::vector<std::string>{"[red]", "green", "blue"}));
    EXPECT_EQ(group->shown, (std::vector<std::string>{"red"}));
    // The selected tab shows its picture at the picture's size.
    EXPECT_EQ(group->tabs[0]->bgImage->sprite(), group->tabs[0]->selectedSprite);
    EXPECT_EQ(group->tabs[0]->bgImage->rectTransform()->sizeDelta(), engine::Vector2(220, 90));
    EXPECT_EQ(group->tabs[1]->bgImage->sprite(), group->tabs[1]->unselectedSprite);

    group->Close();
    group->openTab = 2;
    GUIController::Ins()->Open<ColourGroupGUI>();
    EXPECT_EQ(group->tabs.size(), 3u) << "no second set of tabs";
    EXPECT_EQ(Selection(group), (std::vector<std::string>{"red", "green", "[blue]"}));
    EXPECT_EQ(group->shown, (std::vector<std::string>{"red", "blue"}));
}

TEST_F(GroupGUITest, AClickOnAnotherTabMovesTheSelectionAndShowsItsPage) {
    ColourGroupGUI* group = GUIController::Ins()->Open<ColourGroupGUI>();
    ASSERT_NE(group, nullptr);
    loop.Step();  // the tabs' Start binds their buttons
    group->tabs[1]->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Selection(group), (std::vector<std::string>{"red", "[green]", "blue"}));
    EXPECT_EQ(group->tabs[0]->bgImage->rectTransform()->sizeDelta(), engine::Vector2(200, 80));
    group->tabs[1]->GetComponent<engine::Button>()->Press();  // already selected
    EXPECT_EQ(group->shown, (std::vector<std::string>{"red", "green"}));

    group->SetPosition(4);
    EXPECT_EQ(group->scrolledTo, (std::vector<int>{4}));
    group->SetTab(7);  // no such tab: nothing changes
    EXPECT_EQ(Selection(group), (std::vector<std::string>{"red", "[green]", "blue"}));
}

}  // namespace
}  // namespace guitest
