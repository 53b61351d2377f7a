// The first screen of the game: a progress bar that fills on real time while the first app-open
// ad is shown or given up and the remote configuration is fetched, then shows the banner and
// closes once the game world is ready.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/gui/BaseGUI.h"

namespace engine {
class Image;
}

namespace API {

// The bar's full length is the app-open start limit plus one second; once the app-open matter is
// settled (and, with waitFirebase, the remote configuration applied) it runs to the end in
// endLoadTime seconds. A service missing from the scene has nothing to wait for and counts as
// settled.
class LoadingGUI : public KilnExtension::GUI::BaseGUI {
public:
    engine::Ref<engine::Image> loadImage;  // the progress bar, a filled image
    float endLoadTime = 1;                 // length of the final stretch [s], >= 0
    bool waitFirebase = false;             // also wait for the remote configuration
    engine::TweenHandle loadTween;         // the running fill animation
    // Tested once per frame after the bar is full; the screen closes only once it holds.
    std::function<bool()> Wait;

    void SetUp() override;
    // The screen's open, then a new load from an empty bar.
    void Open() override;
    // Returns the screen, so that calls chain.
    LoadingGUI* SetWait(std::function<bool()> condition);
    // Replaces the running fill (not completed) by one from the current fill to `amount` over
    // `time` seconds of real time, linear; `finish` runs at its end.
    void Load(float time, float amount, std::function<void()> finish);
    // The first app-open ad is over and, with waitFirebase, the remote configuration applied.
    bool CheckEnd() const;

    bool NeedWait() const { return needWait; }
    bool LoadEnded() const { return loadEnded; }  // the bar has been completed
    float FillAmount() const;                     // the bar's fill, 0..1

    void Reflect(engine::Reflector& r) override;

private:
    void StartLoad();
    void WaitEndLoad();
    engine::Routine IEWaitCheckEnd();
    engine::Routine IEEnd();

    bool needWait = false;
    bool loadEnded = false;
    float fill = 0;  // the bar's fill when the template has no image
};

}  // namespace API
