// Lets animation clips raise named events at key frames: every call goes to its Observer.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "kiln/animations/Observer.h"

namespace KilnExtension::Animation {

class AnimationEventTrigger : public engine::Behaviour {
public:
    int RegisterEvent(const std::string& eventName, Observer::Callback callback) {
        return observer.RegisterEvent(eventName, std::move(callback));
    }
    void UnregisterEvent(const std::string& eventName, int callbackId) {
        observer.UnregisterEvent(eventName, callbackId);
    }
    void PatchEvent(const std::string& eventName) { observer.PatchEvent(eventName); }
    void ClearEvents() { observer.ClearEvents(); }

    Observer& GetObserver() { return observer; }

private:
    Observer observer;
};

}  // namespace KilnExtension::Animation
