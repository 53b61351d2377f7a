// Content files: any text as a data asset or a template of the game's own classes loads or is
// refused with its error line; a template that loads can be instantiated and destroyed.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Object.h"
#include "fuzz/FuzzCheck.h"
#include "game/GameTypes.h"

namespace fuzz {
namespace {

// One instance serves the whole process. The loop and the log capture are members, so they exist
// before the constructor body registers types and sets the resource root.
struct ContentWorld {
    ContentWorld() {
        RegisterAllGameTypes();
        // The process ID keeps fuzzers running side by side from overwriting each other's input
        // file.
        root = std::filesystem::temp_directory_path() / ("skyhop-fuzz-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Fuzz");
        engine::Resources::SetRoot(root.string());
    }
    ~ContentWorld() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    engine::Loop loop;
    engine::LogCapture quiet;
};

// Built on the first call. Clearing the log on each call keeps captured lines from piling up over
// a long run.
ContentWorld& World() {
    static ContentWorld world;
    world.quiet.Clear();
    return world;
}

}  // namespace

int FuzzContent(const std::uint8_t* data, std::size_t size) {
    ContentWorld& world = World();
    {
        // The block closes the stream, so the bytes are written out before the load below opens
        // the file.
        std::ofstream out(world.root / "Fuzz" / "Input.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Every input reuses one asset path, so an entry left in the cache could answer in place of
    // the new bytes.
    engine::Resources::ClearCache();
    (void)engine::Resources::LoadAsset("Fuzz/Input");
    engine::Resources::ClearCache();
    if (std::shared_ptr<engine::Template> tree = engine::Resources::LoadTemplate("Fuzz/Input")) {
        if (engine::GameObject* made = engine::Instantiate(tree)) {
            world.loop.Step(0.02f);
            engine::Object::Destroy(made);
        }
        // Runs after Destroy, and also when Instantiate returned null.
        world.loop.Step(0.02f);
    }
    engine::Resources::ClearCache();
    return 0;
}

}  // namespace fuzz
