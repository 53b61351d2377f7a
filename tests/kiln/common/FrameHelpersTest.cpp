// Identifiers, the coloured log line and the object kept across scene loads.
#include <gtest/gtest.h>

#include <regex>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "kiln/common/DontDestroyTag.h"
#include "kiln/common/Identificator.h"
#include "kiln/common/KilnLogger.h"
#include "kiln/common/RegisterKilnCommonTypes.h"

namespace KilnExtension {
namespace {

// Checks three small helpers: freshly reset identifiers, a log line wrapped in a colour tag, and a
// component that carries its object through a scene load. The first two tests need no loop; the
// log test reads the written line back through a capture. The last test depends on its setup
// order, because the build list must exist before a scene is loaded by index and the component
// types must be registered before one is added by name.
TEST(IdentificatorTest, ResetGivesFreshLowerCaseHexGuids) {
    Identificator a, b;
    a.ResetID();
    b.ResetID();
    const std::regex guid("[0-9a-f]{32}");
    EXPECT_TRUE(std::regex_match(a.UniqueID, guid)) << a.UniqueID;
    EXPECT_TRUE(std::regex_match(b.UniqueID, guid)) << b.UniqueID;
    EXPECT_NE(a.UniqueID, b.UniqueID);
    const std::string first = a.UniqueID;
    a.ResetID();
    EXPECT_NE(a.UniqueID, first);
    // The text has no dashes, so index 12 is the first digit of the third group, where a GUID
    // keeps its version.
    EXPECT_EQ(a.UniqueID[12], '4') << "version 4 (random) GUID";
}

TEST(KilnLoggerTest, LineCarriesTheColourAsSixUpperCaseDigits) {
    const struct {
        engine::Color color;
        const char* line;
    } cases[] = {
        {engine::Color(0, 1, 0, 1), "<color=#00FF00>KilnExtension init game</color>"},
        {engine::Color(1, 0, 1, 0), "<color=#FF00FF>KilnExtension init game</color>"},  // alpha ignored
        {engine::Color(0.5f, 0.2f, 1, 1), "<color=#8033FF>KilnExtension init game</color>"},
        {engine::Color(2, -1, 0.0039f, 1), "<color=#FF0001>KilnExtension init game</color>"},  // clamped
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps earlier lines out, so Lines()[0] is the line just
        // logged.
        engine::LogCapture log;
        KilnLogger::Log("KilnExtension init game", c.color);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, engine::LogType::Log);
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }
}

TEST(DontDestroyTagTest, KeepsTheWholeHierarchyAcrossASceneLoad) {
    engine::Loop loop;
    engine::SceneManager::SetBuildList({"Loading", "Game"});
    engine::GameObject* root = engine::GameObject::Create("loading manager");
    engine::GameObject* child = engine::GameObject::Create("bar");
    child->transform()->SetParent(root->transform());
    // Added by class name, as content does.
    RegisterKilnCommonTypes();
    // The tag goes on the child on purpose: the root must survive too, with the parent link
    // intact.
    ASSERT_NE(engine::TypeRegistry::AddComponent(child, "DontDestroyTag"), nullptr);
    engine::Ref<engine::GameObject> rootRef = root, childRef = child;
    // The untagged control object. Its loss shows that the load really replaced the scene, without
    // which the survival checks would prove nothing.
    engine::Ref<engine::GameObject> other = engine::GameObject::Create("other");

    engine::SceneManager::LoadScene(1);
    loop.Step();
    loop.Step();
    EXPECT_FALSE(other);
    ASSERT_TRUE(rootRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(root->scene(), engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(child->transform()->parent(), root->transform());
}

}  // namespace
}  // namespace KilnExtension
