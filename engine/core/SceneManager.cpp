/*
 * Forwards scene calls to the one World, which holds the build list, the builder and the loaded
 * scenes; nothing is stored here. Scene names are turned into build indices first, so a load by
 * name and a load by index both end in World::RequestLoad, whose flag tells a background load from
 * a plain one.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Debug.h"
#include "engine/core/detail/World.h"

namespace engine {
namespace {

detail::World& W() {
    return detail::World::Get();
}

// Linear search where the first match wins, so a name listed twice gives the lower index. A miss
// is logged here, so callers only have to test for -1.
int IndexOf(std::string_view sceneName) {
    const auto& list = W().buildList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == sceneName) return static_cast<int>(i);
    Debug::LogError("[SceneManager] Scene '" + std::string(sceneName) + "' is not in the build list");
    return -1;
}

}  // namespace

void SceneManager::SetBuildList(std::vector<std::string> sceneNames) {
    W().buildList = std::move(sceneNames);
}
// Refers to the World's own list, so a later SetBuildList changes what the caller sees.
const std::vector<std::string>& SceneManager::BuildList() {
    return W().buildList;
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(W().buildList.size());
}

void SceneManager::SetSceneBuilder(SceneBuilder builder) {
    W().sceneBuilder = std::move(builder);
}

void SceneManager::LoadScene(int buildIndex) {
    W().RequestLoad(buildIndex, false);
}

void SceneManager::LoadScene(std::string_view sceneName) {
    int index = IndexOf(sceneName);
    if (index >= 0) LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return W().RequestLoad(buildIndex, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view sceneName) {
    // A name that is not in the list still gives a finished, empty operation (and one error line).
    int index = IndexOf(sceneName);
    return index < 0 ? W().FailedLoad() : W().RequestLoad(index, true);
}

Scene* SceneManager::GetActiveScene() {
    return W().ActiveScene();
}

int SceneManager::sceneCount() {
    return static_cast<int>(W().scenes.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    // With two scenes, 0 and 1 pass while -1 and 2 give nullptr.
    if (index < 0 || index >= sceneCount()) return nullptr;
    return W().scenes[index].get();
}

Scene* SceneManager::DontDestroyOnLoadScene() {
    return W().DontDestroyScene();
}

}  // namespace engine
