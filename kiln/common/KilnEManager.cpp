/*
 * Keeps a count of open pause requests against the engine's time scale and builds the click
 * tutorial on top of it. A tutorial takes one request when it starts, and both the failure
 * branches and the click callback hand it back through EndClickTutorial. Other callers' requests
 * therefore survive a tutorial that ends.
 */
#include "kiln/common/KilnEManager.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kiln/common/IClickTutorial.h"

namespace KilnExtension {

void KilnEManager::Pause() {
    engine::Time::SetTimeScale(0);
    numPaused += 1;
}

void KilnEManager::UnPause() {
    // The floor at 0 keeps a surplus call from cancelling a later Pause: without it, -1 plus one
    // Pause would read as not paused.
    numPaused = std::max(0, numPaused - 1);
    if (numPaused <= 0) engine::Time::SetTimeScale(1);
}

std::shared_ptr<engine::Template> KilnEManager::GetTutorialPrefab() {
    tutorialPrefab = engine::Resources::LoadTemplate(ClickTutorialPath);
    return tutorialPrefab;
}

void KilnEManager::EndClickTutorial() {
    isShowingClickTutorial = false;
    UnPause();
}

void KilnEManager::ShowClickTutorial(engine::Component* canvas, engine::Button* button,
                                     std::function<void()> finish) {
    if (isShowingClickTutorial) return;
    isShowingClickTutorial = true;
    Pause();

    // A template that exists but does not load has had its error line from Resources already.
    const bool exists = engine::Resources::Exists(ClickTutorialPath);
    std::shared_ptr<engine::Template> prefab = exists ? GetTutorialPrefab() : nullptr;
    if (!prefab) {
        if (!exists) {
            engine::Debug::LogError(
                std::string("[Kiln Extension] KilnEManager: no click tutorial template at \"") +
                ClickTutorialPath + "\"");
        }
        EndClickTutorial();
        return;
    }
    engine::Transform* parent = canvas != nullptr ? canvas->transform() : nullptr;
    engine::GameObject* overlay =
        TutorialSpawner ? TutorialSpawner(prefab, parent) : engine::Instantiate(prefab, parent);
    IClickTutorial* tutorial = overlay != nullptr ? overlay->GetComponent<IClickTutorial>() : nullptr;
    if (tutorial == nullptr) {
        engine::Debug::LogError(std::string("[Kiln Extension] KilnEManager: the template at \"") +
                                ClickTutorialPath + "\" has no click tutorial component");
        // Useless on screen; the pool tolerates a copy destroyed from outside.
        if (overlay != nullptr) engine::Object::Destroy(overlay);
        EndClickTutorial();
        return;
    }
    // The callback may run after this manager is destroyed, so it holds a Ref and tests it before
    // use.
    engine::Ref<KilnEManager> self = this;
    tutorial->Show(button, [self, finish = std::move(finish)]() {
        // The tutorial is closed before `finish` runs, so `finish` can itself start the next
        // tutorial without being turned away by the showing flag.
        if (self) self->EndClickTutorial();
        if (finish) finish();
    });
}

}  // namespace KilnExtension
