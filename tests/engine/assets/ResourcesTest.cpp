// Resources: data assets by path, the cache and its unloading, background loads, loaders for
// other kinds, and malformed content (one error line with file and place, a null result).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/JsonUtility.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "tests/engine/assets/AssetTestTypes.h"

using namespace engine;
using namespace assettest;

namespace {

// Loads fixture content through Resources and checks both what comes back and what is logged.
// Root, cache and loaders are reached through static calls and so outlive a single test; the
// fixture therefore registers the classes and sets the root before each test, and empties the
// cache after it. A load returns a shared_ptr that is null on failure, and a LogCapture collects
// the lines logged while it is alive. Background loads finish only when a test steps the Loop by
// hand.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        RegisterTestTypes();
        Resources::SetRoot(FixturesDir());
    }
    ~ResourcesTest() override { Resources::ClearCache(); }

    // Members are built before the constructor body and destroyed after the destructor body, so
    // the loop is there before the first load and still there when the cache is cleared.
    Loop loop;
};

TEST_F(ResourcesTest, LoadsADataAssetWithItsFieldsAndName) {
    // Has to exist before the load, or a line logged during it would be missed by the check at the
    // end.
    LogCapture log;
    std::shared_ptr<TestItem> hat = Resources::Load<TestItem>("Datas/Items/Hat");
    ASSERT_TRUE(hat);
    EXPECT_EQ(hat->ID, "hat");
    EXPECT_EQ(hat->Price, 5);
    EXPECT_EQ(hat->name(), "Hat") << "an asset is named after its file";
    EXPECT_EQ(Resources::PathOf(hat.get()), "Datas/Items/Hat");
    // Comparing shared_ptrs compares addresses, so this and the next check demand the same object,
    // not an equal copy.
    EXPECT_EQ(Resources::Load<ScriptableObject>("Datas/Items/Hat"), hat) << "a base class finds it too";
    EXPECT_EQ(Resources::LoadAsset("Datas/Items/Hat"), hat);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, OnePathIsOneObjectAndCataloguesAndItemsReferToEachOther) {
    std::shared_ptr<TestCatalogue> shop = Resources::Load<TestCatalogue>("Datas/Shop");
    ASSERT_TRUE(shop);
    // OnLoaded has run by the time Load returns, and it runs once per object, not once per Load
    // call.
    EXPECT_EQ(shop->loadedCalls, 1);
    EXPECT_EQ(Resources::Load<TestCatalogue>("Datas/Shop"), shop);
    EXPECT_EQ(shop->loadedCalls, 1) << "a cached asset is not read again";
    ASSERT_EQ(shop->Datas.size(), 2u);
    TestItem* hat = shop->Datas[0].get();
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat, Resources::Load<TestItem>("Datas/Items/Hat").get());
    EXPECT_EQ(shop->Datas[1]->ID, "cape");
    // Following the item back to its catalogue must find the cached object; a second read would
    // give another catalogue here.
    EXPECT_EQ(hat->Manager.get(), shop.get()) << "the item's Manager is the very catalogue";
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsOnlyWhatNobodyHolds) {
    std::shared_ptr<TestItem> lonely = Resources::Load<TestItem>("Datas/Lonely");
    std::shared_ptr<TestCatalogue> shop = Resources::Load<TestCatalogue>("Datas/Shop");
    // Called for its effect: it resolves the first reference, so the hat is loaded before the
    // count is taken and is then held only through the catalogue.
    shop->Datas[0].get();
    const int before = Resources::CachedCount();
    // The id is remembered instead of the pointer, because a freed address can be given to the
    // next object.
    const int lonelyId = lonely->GetInstanceID();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::CachedCount(), before) << "both are held";
    lonely.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::CachedCount(), before - 1);
    // The returned pointer is a temporary that ends with this statement, so the asset is in the
    // cache again but held by no variable.
    EXPECT_NE(Resources::Load<TestItem>("Datas/Lonely")->GetInstanceID(), lonelyId)
        << "read again after unloading";
    EXPECT_EQ(Resources::Load<TestCatalogue>("Datas/Shop"), shop);

    // A catalogue and its items hold each other; once nobody else does, they go together.
    std::shared_ptr<TestItem> cape = shop->Datas[1].shared();
    ASSERT_EQ(cape->Manager.get(), shop.get());
    // A weak_ptr can tell whether the catalogue is still alive without keeping it alive.
    std::weak_ptr<TestCatalogue> watch = shop;
    shop.reset();
    // Only the cape is held now. Unloading has to follow references from held assets, here cape to
    // catalogue, and keep what it reaches.
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(watch.expired()) << "the cape's Manager is reachable from a holder";
    EXPECT_EQ(cape->Manager.get(), watch.lock().get());
    cape.reset();
    lonely.reset();
    // Catalogue and items still point at each other, so their reference counts alone would never
    // reach zero; they can go only because no holder reaches them.
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(watch.expired());
    // Zero also covers Datas/Lonely, which was loaded again above and is held by no one.
    EXPECT_EQ(Resources::CachedCount(), 0);
}

TEST_F(ResourcesTest, LoadAsyncCompletesInTheNextFrameWithTheCachedAsset) {
    auto request = Resources::LoadAsync<TestCatalogue>("Datas/Shop");
    // A path with no file still gives a request, which completes like the other but with a null
    // asset.
    auto missing = Resources::LoadAsync<TestCatalogue>("Datas/Nothing");
    ASSERT_TRUE(request);
    int completions = 0;
    request->completed += [&](AsyncOperation*) { ++completions; };
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0.0f);
    EXPECT_FALSE(request->asset());
    // Runs one frame of 0.016 s; until then the request reports progress 0 and no asset.
    loop.Step(0.016f);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    // The background load and the plain load must end at the same cached object.
    EXPECT_EQ(request->GetAsset<TestCatalogue>(), Resources::Load<TestCatalogue>("Datas/Shop"));
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset());

    // Requested during a frame: still not done before the next one.
    std::shared_ptr<ResourceRequest> inFrame;
    // The hook runs inside each Step while it is in scope. The null check makes it ask once only:
    // a second request in the next frame would replace the first and still be unfinished at the
    // last check.
    Loop::ScopedHook hook(FrameOrder::Renderer, [&] {
        if (!inFrame) inFrame = Resources::LoadAsync<TestItem>("Datas/Lonely");
    });
    loop.Step(0.016f);
    ASSERT_TRUE(inFrame);
    EXPECT_FALSE(inFrame->isDone());
    loop.Step(0.016f);
    EXPECT_TRUE(inFrame->isDone());
    EXPECT_EQ(inFrame->GetAsset<TestItem>()->ID, "lonely");
}

TEST_F(ResourcesTest, LoadAllReturnsTheFolderKindByName) {
    auto items = Resources::LoadAll<TestItem>("Datas/Items");
    // Results come in order of name, so Cape stands before Hat.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->ID, "cape");
    EXPECT_EQ(items[1]->ID, "hat");
    LogCapture log;
    // The one item is Lonely. Cape and Hat lie in the subfolder Items, so a count of 3 would mean
    // that subfolders were searched as well.
    EXPECT_EQ(Resources::LoadAll<TestItem>("Datas").size(), 1u) << "catalogues in the folder are skipped";
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Resources::LoadAll<Template>("Prefabs").size(), 2u);
}

// Every kind of malformed content: exactly one error line naming the file and the place, and no
// asset. Loading it again fails the same way (nothing half-read is cached).
TEST_F(ResourcesTest, MalformedContentGivesOneErrorLineWithFileAndPlace) {
    // asTemplate picks LoadTemplate or LoadAsset, and line is text that the logged error must
    // contain, not the full message.
    struct Case {
        const char* path;
        bool asTemplate;
        const char* line;
    };
    // Places count from 0, so /fields/Datas/1 is the second entry. Prefabs/Bot and Datas/Shop are
    // sound files asked for as the wrong kind. A nested template's error is carried inside the
    // error of the file that uses it, and a cycle is reported as the chain of files back to the
    // first.
    const Case cases[] = {
        {"Bad/Garbage", false, "Bad/Garbage.json: not valid JSON: parse error at line 1, column 44"},
        {"Bad/NotAnObject", false, "Bad/NotAnObject.json: expected a JSON object, got an array"},
        {"Bad/UnknownClass", false, "Bad/UnknownClass.json: /class: unknown class \"NoSuchThing\""},
        {"Bad/UnknownField", false, "Bad/UnknownField.json: /fields/Colour: unknown field \"Colour\""},
        {"Bad/WrongType", false, "Bad/WrongType.json: /fields/Datas/1: expected an asset path, got a number"},
        {"Bad/MissingRef", false, "Bad/MissingRef.json: /fields/Datas/1: no asset at \"Datas/Items/Nope\""},
        {"Prefabs/Bot", false, "Prefabs/Bot.json: is a template, not a ScriptableObject"},
        {"Datas/Shop", true, "Datas/Shop.json: is a data asset, not a template"},
        {"Bad/BrokenObjectRef", true,
         "Bad/BrokenObjectRef.json: /template/components/0/fields/buddy: no object at \"Nobody\""},
        {"Bad/MissingComponent", true,
         "Bad/MissingComponent.json: /template/components/0/fields/anchor: \".\" has no Spinner"},
        {"Bad/UnknownComponent", true,
         "Bad/UnknownComponent.json: /template/children/0/components/0/class: unknown class \"Rocket\""},
        {"Bad/BadLayer", true, "Bad/BadLayer.json: /template/layer: a layer is 0..31"},
        {"Bad/NestsBroken", true,
         "Bad/NestsBroken.json: /template/children/1/template: in \"Bad/BrokenObjectRef\": "
         "Bad/BrokenObjectRef.json: /template/components/0/fields/buddy: no object at \"Nobody\""},
        {"Bad/CycleA", true, "files load each other: Bad/CycleA -> Bad/CycleB -> Bad/CycleA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A new capture per attempt, so that the count of one line applies to each attempt
            // separately.
            LogCapture log;
            const bool loaded = c.asTemplate ? Resources::LoadTemplate(c.path) != nullptr
                                             : Resources::LoadAsset(c.path) != nullptr;
            EXPECT_FALSE(loaded);
            const auto errors = log.Texts(LogType::Error);
            // Checking all lines as well as the errors rules out an extra warning or message
            // beside the error.
            ASSERT_EQ(log.Lines().size(), 1u);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
        }
    }
}

TEST_F(ResourcesTest, AWrongClassIsOneErrorLineAndMissingFilesAreQuiet) {
    // The result is dropped, but the cache keeps the asset, so the first round meets an object
    // that is already loaded.
    Resources::Load<TestCatalogue>("Datas/Shop");  // cached first: the check is the same
    for (int i = 0; i < 2; ++i) {
        LogCapture log;
        EXPECT_FALSE(Resources::Load<OtherCatalogue>("Datas/Shop"));
        EXPECT_EQ(
            log.Texts(LogType::Error),
            std::vector<std::string>{"Datas/Shop.json: /class: is a TestCatalogue, not a OtherCatalogue"});
        // Makes the second round read the file again; the error line must be the same either way.
        Resources::ClearCache();
    }
    LogCapture log;
    // Absence is not an error here, unlike a missing asset that another file refers to, which is
    // logged as in Bad/MissingRef.
    EXPECT_FALSE(Resources::Load<TestItem>("Datas/NotThere"));
    EXPECT_FALSE(Resources::LoadTemplate("Prefabs/NotThere"));
    EXPECT_TRUE(log.Lines().empty()) << "a missing file is null; callers say what they were looking for";
}

TEST_F(ResourcesTest, PathsOutsideTheResourcesFolderAreRefused) {
    // The first and third paths lead to a file that exists inside the root, yet they are refused:
    // the form of the path decides, not where it ends up.
    for (const char* path :
         {"../fixtures/Datas/Lonely", "/etc/passwd", "Datas/../Datas/Lonely", "Datas\\Lonely", ""}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(Resources::Load<TestItem>(path));
        // Counted before Exists is called, so the single line comes from Load alone.
        EXPECT_EQ(log.Count("refused path", LogType::Error), 1);
        EXPECT_FALSE(Resources::Exists(path));
    }
}

// A loader for another kind of file, as the audio module adds one for .wav.
class TextAsset : public Object {
public:
    std::string text;
};

TEST_F(ResourcesTest, RegisteredLoadersServeTheirKindThroughTheCache) {
    int calls = 0;
    // Ties the extension "txt" to TextAsset. The loader gets the path of the file and returns the
    // asset or an Error; caching, naming and logging are left to Resources.
    Resources::RegisterLoader<TextAsset>(
        "txt", [&calls](const std::string& file) -> Result<std::shared_ptr<TextAsset>> {
            ++calls;
            if (file.find("Broken") != std::string::npos) return Error{"unreadable text"};
            auto t = std::make_shared<TextAsset>();
            // Keeps what follows the last slash, so a path ending in "/Texts/Note.txt" gives
            // "Note.txt".
            t->text = file.substr(file.rfind('/') + 1);
            return t;
        });
    const std::string dir = FixturesDir() + "/Texts";
    std::shared_ptr<TextAsset> note = Resources::Load<TextAsset>("Texts/Note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "Note.txt");
    // The loader sets no name, so this one was given by Resources, and without the extension.
    EXPECT_EQ(note->name(), "Note");
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Note"), note);
    // Two loads but one loader call: the second was served from the cache.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Resources::Exists("Texts/Note"));
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>("Texts/Broken"));
    // The loader's message says only what went wrong; Resources puts the file, with its extension,
    // in front.
    EXPECT_EQ(log.Texts(LogType::Error), std::vector<std::string>{"Texts/Broken.txt: unreadable text"});
}

TEST_F(ResourcesTest, ValidateReportsWithoutLoggingAndChecksReferencedClasses) {
    LogCapture log;
    EXPECT_TRUE(Resources::Validate("Datas/Shop"));
    // Loads fine (references resolve lazily), but the content check resolves them.
    EXPECT_TRUE(Resources::Load<TestCatalogue>("Datas/PointsAtCatalogue"));
    Status check = Resources::Validate("Datas/PointsAtCatalogue");
    ASSERT_FALSE(check);
    EXPECT_TRUE(check.warnings().empty()) << ::testing::PrintToString(check.warnings());
    EXPECT_NE(
        check.error().find("Datas/PointsAtCatalogue.json: /fields/Datas/0: \"Datas/Shop\" does not load"),
        std::string::npos)
        << check.error();
    check = Resources::Validate("Bad/UnknownField");
    EXPECT_FALSE(check);
    EXPECT_TRUE(check.warnings().empty());
    EXPECT_EQ(Resources::Validate("Bad/Nothing").error(), "Bad/Nothing: no such asset");
    EXPECT_TRUE(log.Texts(LogType::Error).empty()) << "the check reports; it does not log";

    // Note.txt lies in this folder but is not counted, so zero files checked is a success and not
    // a failure.
    const Result<int> sound = Resources::ValidateAll("Texts");
    ASSERT_TRUE(sound) << sound.error();
    EXPECT_EQ(*sound, 0) << "no .json file there";
    const Result<int> datas = Resources::ValidateAll("Prefabs");
    ASSERT_TRUE(datas) << datas.error();
    EXPECT_GE(*datas, 2);
    const Result<int> all = Resources::ValidateAll("");
    ASSERT_FALSE(all);
    // ValidateAll puts the first problem in error() and the others in warnings(), so the two are
    // joined before counting.
    std::vector<std::string> errors{all.error()};
    errors.insert(errors.end(), all.warnings().begin(), all.warnings().end());
    int badFiles = 0;
    for (const std::string& e : errors) badFiles += e.rfind("Bad/", 0) == 0 ? 1 : 0;
    // The malformed-content table has 12 paths under Bad/, and CycleB, named in its cycle line,
    // makes 13. A new broken file there raises this count and the total below.
    EXPECT_EQ(badFiles, 13) << ::testing::PrintToString(errors);
    // The one beyond the 13 is Datas/PointsAtCatalogue, whose wrong reference was checked above.
    EXPECT_EQ(errors.size(), 14u) << ::testing::PrintToString(errors);
}

// Text nested 100,000 deep would overflow the stack of the recursive copy, dump and compare of
// parsed values; every way a JSON text reaches the assets layer refuses it with one line instead.
TEST_F(ResourcesTest, TextNestedPastTheLimitIsOneLineOnEveryPath) {
    // Brackets are balanced, so the text is valid JSON and depth is the only reason to refuse it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("skyhop-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Deep");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // anything reads the file.
    std::ofstream(root / "Deep/Asset.json")
        << R"({"class": "TestCatalogue", "fields": {"ID": )" << deep << "}}";
    std::ofstream(root / "Deep/Template.json") << R"({"template": {"name": )" << deep << "}}";
    Resources::SetRoot(root.string());

    struct Source {
        const char* name;
        // Each source returns its message instead of judging it, so the loop below can ask all of
        // them for the same wording.
        std::function<std::string()> read;  // the error line(s) the path gives
    };
    const Source sources[] = {
        {"a record (the preferences store's values, settings strings)",
         [&] {
             // ID is a string field, but the expected message is about depth: the limit has to act
             // before field types are compared.
             TestCatalogue record;
             return JsonUtility::FromJsonOverwrite("{\"ID\": " + deep + "}", record, "record").error();
         }},
        {"template text", [&] { return Template::Parse(deep, "Inline").error(); }},
        {"a data asset file",
         [] {
             // File loads return only null, so the message has to be taken from the log.
             LogCapture log;
             EXPECT_FALSE(Resources::Load<TestCatalogue>("Deep/Asset"));
             return ::testing::PrintToString(log.Texts(LogType::Error));
         }},
        {"a template file",
         [] {
             LogCapture log;
             EXPECT_FALSE(Resources::LoadTemplate("Deep/Template"));
             return ::testing::PrintToString(log.Texts(LogType::Error));
         }},
        {"the content check", [] { return Resources::Validate("Deep/Asset").error(); }},
        {"the content check of a folder",
         [] {
             const Result<int> all = Resources::ValidateAll("Deep");
             // Both files in the folder fail: one is the error and the other the single warning.
             // Checking the size first and guarding the index keeps a shorter list from being read
             // past its end.
             EXPECT_EQ(all.warnings().size(), 1u);
             return all.error() + "|" + (all.warnings().empty() ? "" : all.warnings()[0]);
         }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string lines = source.read();
        EXPECT_NE(lines.find("not read: nested deeper than 256 levels"), std::string::npos) << lines;
    }
    // The root must leave the temporary folder before that folder is removed. The checks above use
    // EXPECT, which does not end the test, so a failed one still gets here.
    Resources::SetRoot(FixturesDir());
    std::filesystem::remove_all(root);
}

}  // namespace
