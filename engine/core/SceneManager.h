// Scene loading: the build list, synchronous and background loads that replace the open scene
// (objects kept by DontDestroyOnLoad survive), and the pluggable builder of a scene's content.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"

namespace engine {

class Scene;

// Loads are carried out by the frame loop at the start of a frame (see Loop.h), never in the
// middle of the caller's code: the old scene's objects are destroyed (OnDisable, OnDestroy), the
// builder fills the new scene (its objects wake), the scene becomes the active one, then
// `sceneLoaded` is raised; their Start follows before their first Update.
class SceneManager {
public:
    // Scene names by build index (0 = loading scene, 1 = game scene).
    static void SetBuildList(std::vector<std::string> sceneNames);
    static const std::vector<std::string>& BuildList();
    static int sceneCountInBuildSettings();

    // Fills a new scene with its content; returns false on failure (logged by the caller, the
    // scene stays empty). engine/assets installs one that instantiates the scene's template;
    // without a builder scenes are empty.
    using SceneBuilder = std::function<bool(int buildIndex, Scene& scene)>;
    static void SetSceneBuilder(SceneBuilder builder);

    // Loads in the next frame. An index or name not in the build list is logged and ignored.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view sceneName);
    // Loads in the background: progress reaches 0.9 one frame after the call and rests there
    // while allowSceneActivation is false; once allowed, the scene is switched at the start of a
    // frame and the operation completes (progress 1). Never returns null: a bad index gives an
    // error line and an operation that is already done and did nothing.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view sceneName);

    // The scene new objects go to. Never null: before any load it is an implicit "Untitled"
    // scene (build index -1).
    static Scene* GetActiveScene();
    // Loaded scenes, not counting "DontDestroyOnLoad".
    static int sceneCount();
    static Scene* GetSceneAt(int index);  // nullptr when out of range
    // The scene holding objects kept across loads; nullptr until something was kept.
    static Scene* DontDestroyOnLoadScene();

    // Raised after a scene has been built and its objects have woken.
    static inline Event<Scene*> sceneLoaded;
    // Raised before a scene's objects are destroyed by a load.
    static inline Event<Scene*> sceneUnloaded;
};

}  // namespace engine
