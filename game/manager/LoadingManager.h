// The loading scene's scene switch: loads a scene in the background behind a loading screen
// whose bar fills at most one whole bar per second of real frame time.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

class LoadingManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> loadingScreen;  // shown while a scene loads
    engine::Ref<engine::Image> progressBar;         // fill 0..1

    // Starts LoadSceneAsync(sceneID) on this loading manager.
    void LoadScene(int sceneID);
    // The loading routine. Its last step (hiding the screen, unloading unused assets) runs only
    // if this object outlives the scene switch (e.g. with a DontDestroyTag).
    engine::Routine LoadSceneAsync(int sceneID);

    // The fill shown now and whether a load is under way (for a progress log).
    float ShownProgress() const { return shown; }
    bool IsLoading() const { return loading; }

    void Reflect(engine::Reflector& r) override;

private:
    void SetFill(float value);

    float shown = 0;
    bool loading = false;
};
