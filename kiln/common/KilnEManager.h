// The toolkit's service object: the counted game pause, a host for routines that must outlive
// their own (possibly inactive) objects, and the click tutorial.
#pragma once

#include <functional>
#include <memory>

#include "kiln/common/AutoInstantiateSingletonKiln.h"

namespace engine {
class Button;
class Component;
class Template;
class Transform;
}  // namespace engine

namespace KilnExtension {

class KilnEManager : public AutoInstantiateSingletonKiln<KilnEManager> {
public:
    // Resource path of the click-tutorial template.
    static constexpr const char* ClickTutorialPath = "Prefabs/ClickTutorial";

    // How the overlay is made from its template under a parent. The pool module installs its
    // spawn here when it registers; until then a plain copy of the template is instantiated.
    using Spawner =
        std::function<engine::GameObject*(const std::shared_ptr<engine::Template>&, engine::Transform*)>;
    static inline Spawner TutorialSpawner;

    // Time scale 0 and one more open pause request.
    void Pause();
    // One request fewer; time scale 1 once none is open. An extra UnPause leaves the count at 0.
    void UnPause();
    bool IsPaused() const { return numPaused > 0; }
    int NumPaused() const { return numPaused; }

    // Shows the click tutorial over `button` with the game paused; `finish` (may be empty) runs
    // after the player has clicked it. `canvas` is any component on the screen canvas: the
    // overlay is spawned under its transform. Ignored while a tutorial is showing. Without a
    // usable template (missing, or no IClickTutorial component on it) one error line is written,
    // the pause is undone and `finish` never runs.
    void ShowClickTutorial(engine::Component* canvas, engine::Button* button, std::function<void()> finish);
    bool IsShowingClickTutorial() const { return isShowingClickTutorial; }

    // Loads the template at ClickTutorialPath (at every call), keeps it and returns it.
    std::shared_ptr<engine::Template> GetTutorialPrefab();

private:
    void EndClickTutorial();

    int numPaused = 0;
    std::shared_ptr<engine::Template> tutorialPrefab;
    bool isShowingClickTutorial = false;
};

}  // namespace KilnExtension
