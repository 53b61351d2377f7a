/*
 * StartLoad starts a slow fill sized to the app-open limit, and a routine that polls CheckEnd. If
 * the check holds first, the routine replaces the slow fill by a short one of endLoadTime;
 * otherwise the slow fill reaches the end by itself. Either way the completed fill calls
 * WaitEndLoad, which starts IEEnd once per load. IEEnd waits for the optional condition, shows the
 * banner and closes the screen.
 */
#include "api/gui/LoadingGUI.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "api/ads/AdManager.h"
#include "api/ads/AdsRemoteSetting.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace API {

void LoadingGUI::SetUp() {
    BaseGUI::SetUp();
    if (!loadImage)
        engine::Debug::LogError("[GuiController] LoadingGUI has no loadImage: the load runs without a bar");
}

void LoadingGUI::Open() {
    BaseGUI::Open();
    StartLoad();
}

LoadingGUI* LoadingGUI::SetWait(std::function<bool()> condition) {
    needWait = true;
    Wait = std::move(condition);
    return this;
}

float LoadingGUI::FillAmount() const {
    return loadImage ? loadImage->fillAmount() : fill;
}

void LoadingGUI::Load(float time, float amount, std::function<void()> finish) {
    // One tween at a time drives the bar; the killed one must not run its finish, or the load
    // would end early.
    loadTween.Kill();
    // A negative, infinite or NaN time counts as 0.
    if (!std::isfinite(time) || time < 0) time = 0;
    engine::Ref<LoadingGUI> self(this);
    loadTween = engine::Tweens::To([self] { return self ? self->FillAmount() : 0.0f; },
                                   [self](float value) {
                                       LoadingGUI* gui = self.get();
                                       if (!gui) return;
                                       gui->fill = value;
                                       if (gui->loadImage) gui->loadImage->SetFillAmount(value);
                                   },
                                   amount, time)
                    .SetEase(engine::Ease::Linear)
                    .SetUpdate(true)  // real time: the bar fills while the game is paused
                    .SetTarget(this)
                    .OnComplete(std::move(finish));
}

bool LoadingGUI::CheckEnd() const {
    const Ads::AdManager* ads = Ads::AdManager::Ins();
    if (ads && !ads->IsAOAShowed()) return false;
    if (!waitFirebase) return true;
    const RemoteConfig::RemoteConfigManager* remote = RemoteConfig::RemoteConfigManager::Ins();
    return !remote || remote->IsFetchedDatas();
}

void LoadingGUI::StartLoad() {
    // A reopened screen starts a new load; the routines of the old one must not end it.
    StopAllRoutines();
    loadEnded = false;
    fill = 0;
    if (loadImage) loadImage->SetFillAmount(0);
    const Ads::AdManager* ads = Ads::AdManager::Ins();
    // Without an ad manager the limit is a fresh record's default of 10 s, so the slow fill takes
    // 11 s. If CheckEnd holds after 5.5 s the bar is at half, and with endLoadTime 1 the rest
    // fills in one more second.
    const float limit = ads ? ads->FirstAOATimeLimit() : Ads::AdsRemoteSetting{}.MaxTimeLoadAOAInStart;
    const float time = limit + 1;
    char line[64];
    std::snprintf(line, sizeof line, "Load in %gs.", static_cast<double>(time));
    engine::Debug::Log(line);
    engine::Ref<LoadingGUI> self(this);
    Load(time, 1, [self] {
        if (self) self->WaitEndLoad();
    });
    StartRoutine(IEWaitCheckEnd());
}

engine::Routine LoadingGUI::IEWaitCheckEnd() {
    co_await engine::WaitUntil([this] { return CheckEnd(); });
    // The slow fill may have completed during the wait; the closing is then under way and needs no
    // second fill.
    if (loadEnded) co_return;
    engine::Ref<LoadingGUI> self(this);
    Load(endLoadTime, 1, [self] {
        if (self) self->WaitEndLoad();
    });
}

void LoadingGUI::WaitEndLoad() {
    if (loadEnded) return;
    loadEnded = true;
    StartRoutine(IEEnd());
}

engine::Routine LoadingGUI::IEEnd() {
    if (needWait && Wait) {
        // Waits on a copy, so a SetWait call made meanwhile does not change the condition being
        // awaited.
        std::function<bool()> condition = Wait;
        co_await engine::WaitUntil(std::move(condition));
    }
    if (Ads::AdManager* ads = Ads::AdManager::Ins()) ads->ShowBanner();
    Close();
}

void LoadingGUI::Reflect(engine::Reflector& r) {
    BaseGUI::Reflect(r);
    r.Field("loadImage", loadImage);
    r.Field("endLoadTime", endLoadTime);
    r.Field("waitFirebase", waitFirebase);
}

}  // namespace API
