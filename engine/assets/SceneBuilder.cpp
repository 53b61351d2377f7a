/*
 * Installs a callback that maps a build-list index to a "Scenes/" path, loads that template
 * through Resources and builds its node tree into the given scene. It returns false for an index
 * outside the list or a failed load.
 */
#include "engine/assets/SceneBuilder.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/detail/Build.h"
#include "engine/core/AwakeBatch.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

void InstallSceneBuilder() {
    SceneManager::SetSceneBuilder([](int buildIndex, Scene& scene) -> bool {
        const std::vector<std::string>& list = SceneManager::BuildList();
        if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return false;
        const std::string path = "Scenes/" + list[buildIndex];
        std::shared_ptr<Template> file = Resources::LoadTemplate(path);
        if (!file) {
            // A malformed file has had its error line from the load, so just the missing one is
            // reported here.
            if (!Resources::Exists(path))
                Debug::LogError("Scene \"" + list[buildIndex] + "\": no file " + path + ".json");
            return false;
        }
        if (!file->root().components.empty())
            Debug::LogError(
                path +
                ".json: /template/components: a scene's root node is not made; its components are ignored");
        AwakeBatch batch;
        detail::BuildTree(file->data(), &scene, true);
        return true;
    });
}

}  // namespace engine
