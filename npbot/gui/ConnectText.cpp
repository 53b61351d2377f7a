/*
 * Runs one pooled notice from pop-up to return: Show writes the message and starts the fade-in,
 * whose end starts a timed wait, whose end calls FadeOut, whose end recycles the object. Each step
 * starts from the completion of the one before, so killing the two tween handles stops the chain
 * wherever it stands. Without a label the object goes straight back to the pool.
 */
#include "npbot/gui/ConnectText.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/ui/UiTweens.h"
#include "engine/ui/Text.h"
#include "npbot/common/TextCase.h"

namespace NPBot {

void ConnectText::Show(const std::string& name, bool isConnect) {
    // Built in the kept string: a line shown again needs no new memory.
    message.assign(name);
    message += ' ';
    message += isConnect ? "Connected" : "Disconnected";
    if (showUpperCase) ToUpperCaseInPlace(message);
    engine::Text* label = text.get();
    if (label == nullptr) label = gameObject()->GetComponentInChildren<engine::Text>(true);
    // An earlier message's chain must end here, or it would fade out or recycle this object in the
    // middle of the new one.
    fadeTween.Kill();
    showTween.Kill();
    if (label == nullptr) {
        Recycle();
        return;
    }
    label->SetText(message);
    engine::Color color = isConnect ? connectColor : disconnectColor;
    color.a = 0;
    label->SetColor(color);
    // Screen lines run on real time, like the rest of the interface.
    fadeTween = engine::DOFade(label, 1, timeFade).SetUpdate(true).OnComplete([this] {
        showTween = engine::Tweens::DelayedCall(
                        timeShow, [this] { FadeOut(); }, true)
                        .SetTarget(this);
    });
}

void ConnectText::FadeOut() {
    engine::Text* label = text.get();
    if (label == nullptr) label = gameObject()->GetComponentInChildren<engine::Text>(true);
    if (label == nullptr) {
        Recycle();
        return;
    }
    fadeTween = engine::DOFade(label, 0, timeFade).SetUpdate(true).OnComplete([this] { Recycle(); });
}

void ConnectText::OnRecycled() {
    // A line recycled early must leave no pending callback behind that could recycle it again
    // after reuse.
    fadeTween.Kill();
    showTween.Kill();
    KilnExtension::RecyclableObject::OnRecycled();
}

void ConnectText::Reflect(engine::Reflector& r) {
    KilnExtension::RecyclableObject::Reflect(r);
    r.Field("text", text);
    r.Field("timeFade", timeFade);
    r.Field("timeShow", timeShow);
    r.Field("connectColor", connectColor);
    r.Field("disconnectColor", disconnectColor);
    r.Field("showUpperCase", showUpperCase);
}

}  // namespace NPBot
