/*
 * Switches scenes behind a loading screen: the routine holds the new scene back until the eased
 * bar reaches 0.9, then lets it activate and cleans up. As the bar is limited by real frame time,
 * even an instant load keeps the screen up for roughly 0.9 s.
 */
#include "game/manager/LoadingManager.h"

#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

void LoadingManager::LoadScene(int sceneID) {
    StartRoutine(LoadSceneAsync(sceneID));
}

engine::Routine LoadingManager::LoadSceneAsync(int sceneID) {
    loading = true;
    SetFill(0);
    if (loadingScreen) loadingScreen->SetActive(true);

    std::shared_ptr<engine::AsyncOperation> operation = engine::SceneManager::LoadSceneAsync(sceneID);
    // Without this the scene could activate as soon as it is ready, before the bar has caught up.
    operation->SetAllowSceneActivation(false);
    shown = 0;
    while (!operation->isDone()) {
        // At most one whole bar per second of real frame time, so the bar never jumps; the
        // reported progress rests at 0.9 until activation is allowed.
        shown = engine::Mathf::MoveTowards(shown, operation->progress(), engine::Time::unscaledDeltaTime());
        SetFill(shown);
        // MoveTowards lands exactly on its target, so the bar does reach 0.9. Activation then lets
        // the operation finish, which ends the loop.
        if (shown >= 0.9f) operation->SetAllowSceneActivation(true);
        co_await engine::NextFrame{};
    }

    if (loadingScreen) loadingScreen->SetActive(false);
    engine::Resources::UnloadUnusedAssets();
    loading = false;
}

void LoadingManager::SetFill(float value) {
    if (progressBar) progressBar->SetFillAmount(value);
}

void LoadingManager::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("loadingScreen", loadingScreen);
    r.Field("progressBar", progressBar);
}
