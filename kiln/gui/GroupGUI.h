// A tabbed popup: one tab per record of Datas(), made from the tab template at set-up; selecting a
// tab shows its record through Display. A toolkit piece for screens with pages of a kind (shop
// sections, settings pages).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "kiln/gui/BasePopupGUI.h"
#include "kiln/gui/BaseTab.h"

namespace KilnExtension::GUI {

template <class T>
class GroupGUI : public BasePopupGUI {
public:
    ~GroupGUI() override = 0;

    engine::AssetRef<engine::Template> tabPrefab;  // its root carries a BaseTab<T>
    engine::Ref<engine::Transform> tabsParent;     // where the tabs are made; this object when unset
    std::vector<engine::Ref<BaseTab<T>>> tabs;     // in the order of Datas()
    engine::Ref<BaseTab<T>> selectedTab;

    // The records of the tabs, their titles (same order; "_" breaks a line) and how a record is
    // shown.
    virtual std::vector<T> Datas() = 0;
    virtual std::vector<std::string> Titles() = 0;
    virtual void Display(T data) = 0;
    // The tab selected at each Open.
    virtual int OpenTabIndex() { return 0; }
    // Scrolls the tab's content to `position` (SetPosition); nothing unless overridden.
    virtual void GoTo(int position) {}

    // The popup set-up, then the tabs.
    void SetUp() override {
        BasePopupGUI::SetUp();
        SetDatas(Datas());
    }
    // The popup open, then the tab of OpenTabIndex.
    void Open() override {
        BasePopupGUI::Open();
        SetTab(OpenTabIndex());
    }

    // One tab per record, unselected, titled, each one's OnSelect leading to OnSelectTab.
    void SetDatas(const std::vector<T>& datas) {
        const std::shared_ptr<engine::Template> original = tabPrefab.shared();
        if (!original) {
            engine::Debug::LogError("[GuiController] " + GuiName() + " has no tab template");
            return;
        }
        const std::vector<std::string> titles = Titles();
        engine::Transform* parent = tabsParent ? tabsParent.get() : transform();
        for (std::size_t i = 0; i < datas.size(); ++i) {
            BaseTab<T>* tab = engine::Instantiate<BaseTab<T>>(original, parent, false);
            if (tab == nullptr) {
                engine::Debug::LogError("[GuiController] " + GuiName() + ": the tab template has no tab");
                return;
            }
            tab->OnSelect += [self = engine::Ref<GroupGUI<T>>(this)](BaseTab<T>* chosen) {
                if (GroupGUI<T>* group = self.get()) group->OnSelectTab(chosen);
            };
            tab->SetData(datas[i]);
            tab->SetSelect(false);
            tab->SetTitle(i < titles.size() ? titles[i] : std::string());
            tabs.push_back(tab);
        }
    }
    // Selects tabs[index]; an index outside the tabs selects nothing (error line).
    void SetTab(int index) {
        if (index < 0 || index >= static_cast<int>(tabs.size()) || !tabs[index]) {
            engine::Debug::LogError("[GuiController] " + GuiName() + ": no tab " + std::to_string(index));
            return;
        }
        SetSelectedTab(tabs[index].get());
    }
    void OnSelectTab(BaseTab<T>* tab) { SetSelectedTab(tab); }
    // Deselects the previous tab, selects `tab` and shows its record.
    void SetSelectedTab(BaseTab<T>* tab) {
        if (tab == nullptr) return;
        if (BaseTab<T>* previous = selectedTab.get()) previous->SetSelect(false);
        selectedTab = tab;
        tab->SetSelect(true);
        Display(tab->Data);
    }
    void SetPosition(int position) { GoTo(position); }

    void Reflect(engine::Reflector& r) override {
        BasePopupGUI::Reflect(r);
        r.Field("tabPrefab", tabPrefab);
        r.Field("tabsParent", tabsParent);
    }
};

template <class T>
GroupGUI<T>::~GroupGUI() = default;

}  // namespace KilnExtension::GUI
