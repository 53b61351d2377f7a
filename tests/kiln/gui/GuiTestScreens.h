// Screens of the GUI tests and their fixture: each screen writes "<class>:Opened" / ":Closed"
// with the real time of the call into a shared journal; the templates are in fixtures/GUI/.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/ui/RegisterUiTypes.h"
#include "kiln/common/RegisterKilnCommonTypes.h"
#include "kiln/gui/BasePauseGUI.h"
#include "kiln/gui/BasePopupGUI.h"
#include "kiln/gui/RegisterKilnGuiTypes.h"

namespace guitest {

struct JournalEntry {
    std::string what;  // "<class>:Opened" or "<class>:Closed"
    float realTime;
};
inline std::vector<JournalEntry>* journal = nullptr;

inline void Write(const KilnExtension::GUI::BaseGUI* gui, const char* what) {
    if (journal) journal->push_back({gui->GuiName() + ":" + what, engine::Time::unscaledTime()});
}

// A screen of kind Base that writes its opens and closes into the journal.
template <class Base>
class Journaled : public Base {
public:
    void OnOpened() override {
        Base::OnOpened();
        Write(this, "Opened");
    }
    void OnClosed() override {
        Base::OnClosed();
        Write(this, "Closed");
    }
};

class TestHomeGUI : public Journaled<KilnExtension::GUI::BaseGUI> {};
class TestSkipGUI : public Journaled<KilnExtension::GUI::BaseGUI> {};
class TestNoAnimGUI : public Journaled<KilnExtension::GUI::BaseGUI> {};
class TestPopupGUI : public Journaled<KilnExtension::GUI::BasePopupGUI> {};
class TestPauseGUI : public Journaled<KilnExtension::GUI::BasePauseGUI> {};
class OtherPauseGUI : public Journaled<KilnExtension::GUI::BasePauseGUI> {};

// A screen class with no template.
class MissingGUI : public KilnExtension::GUI::BaseGUI {};

class GuiTest : public ::testing::Test {
protected:
    // Frames of 1/32 s keep real time exact.
    static constexpr float kFrame = 1.0f / 32.0f;

    GuiTest() {
        engine::RegisterAssetTypes();
        engine::RegisterUiTypes();
        KilnExtension::RegisterKilnCommonTypes();
        KilnExtension::RegisterKilnGuiTypes();
        using engine::TypeRegistry;
        TypeRegistry::Register<TestHomeGUI>("TestHomeGUI");
        TypeRegistry::Register<TestSkipGUI>("TestSkipGUI");
        TypeRegistry::Register<TestNoAnimGUI>("TestNoAnimGUI");
        TypeRegistry::Register<TestPopupGUI>("TestPopupGUI");
        TypeRegistry::Register<TestPauseGUI>("TestPauseGUI");
        TypeRegistry::Register<OtherPauseGUI>("OtherPauseGUI");
        TypeRegistry::Register<MissingGUI>("MissingGUI");
        engine::Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/tests/kiln/gui/fixtures");
        KilnExtension::GUI::BasePopupGUI::OpeningCount = 0;
        journal = &entries;
    }
    ~GuiTest() override {
        journal = nullptr;
        engine::Resources::ClearCache();
    }

    // Real time moves, game time does not: what screens see while the game is paused.
    void RunRealTime(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) loop.AdvanceRealTime(kFrame);
    }

    // The journal's entries, without times, joined by spaces.
    std::string Journal() const {
        std::string s;
        for (const JournalEntry& e : entries) s += (s.empty() ? "" : " ") + e.what;
        return s;
    }
    // Real time of the first entry `what`, or -1.
    float TimeOf(const std::string& what) const {
        for (const JournalEntry& e : entries)
            if (e.what == what) return e.realTime;
        return -1;
    }

    engine::Loop loop;
    std::vector<JournalEntry> entries;
};

}  // namespace guitest
