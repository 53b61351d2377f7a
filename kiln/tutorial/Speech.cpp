/*
 * Plays a list of sentences as a small state machine. StartConversation resets the state and calls
 * NextSpeech, which types a sentence with a tween; a tap or the timeout in Update calls NextSpeech
 * again, until the index passes the last sentence and FinishConversation runs. The index tells
 * whether a conversation is on, isTexting separates typing from waiting, and timeFinish starts the
 * wait.
 */
#include "kiln/tutorial/Speech.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/ui/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace KilnExtension {

namespace {

// Characters as the reader sees them: UTF-8 code points, not bytes.
int CharacterCount(const std::string& s) {
    int count = 0;
    for (unsigned char c : s) {
        // Continuation bytes have the form 10xxxxxx and are skipped: a two-byte letter such as C3
        // A9 counts once.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

std::string Speech::CurrentSentence() const {
    if (!IsTalking()) return {};
    std::string sentence = conversationContents[static_cast<std::size_t>(conversationIndex)];
    for (char& c : sentence) {
        // The underscore is a single ASCII byte that cannot occur inside a longer UTF-8 character,
        // so replacing it bytewise is correct.
        if (c == '_') c = '\n';
    }
    return sentence;
}

void Speech::Awake() {
    // Hidden until a conversation starts; a bubble woken by StartConversation stays up.
    if (!starting && !IsTalking()) gameObject()->SetActive(false);
}

void Speech::Start() {
    engine::Ref<Speech> self = this;
    if (mainButton) {
        mainButton->onClick += [self] {
            if (self) self->OnClick();
        };
    }
}

void Speech::StartConversation(std::vector<std::string> contents, std::function<void()> finish) {
    ++conversationCount;
    conversationContents = std::move(contents);
    onFinishConversation = std::move(finish);
    // NextSpeech increments first, so -1 makes it begin with sentence 0.
    conversationIndex = -1;
    isTexting = false;
    textingTween.Kill(false);
    starting = true;  // a first wake-up inside SetActive must not hide the bubble again
    gameObject()->SetActive(true);
    starting = false;
    NextSpeech();
}

void Speech::NextSpeech() {
    const int count = static_cast<int>(conversationContents.size());
    if (conversationIndex >= count) return;  // already finished
    ++conversationIndex;
    // With three sentences the index goes from 2 to 3 here and the conversation ends; an empty
    // list ends on the first call.
    if (conversationIndex >= count) {
        FinishConversation();
        return;
    }
    const std::string sentence = CurrentSentence();
    isTexting = true;
    textingTween.Kill(false);
    if (!speechText) {
        // Nothing to type into: the sentence counts as typed.
        isTexting = false;
        timeFinish = engine::Time::time();
        return;
    }
    speechText->SetText("");
    engine::Ref<Speech> self = this;
    // The duration grows with the length, so the pace stays even: five characters at 0.04 take 0.2
    // s.
    textingTween = engine::DOText(speechText.get(), sentence, timeDoText * CharacterCount(sentence), true)
                       .SetEase(engine::Ease::Linear)
                       .OnComplete([self] {
                           if (!self) return;
                           self->isTexting = false;
                           self->timeFinish = engine::Time::time();
                       });
}

void Speech::FinishConversation() {
    // The state is cleared before the callback, so a conversation started inside it is not
    // overwritten. That start raises the count, say from 1 to 2, and the bubble then stays
    // visible.
    const int started = conversationCount;
    conversationIndex = static_cast<int>(conversationContents.size());
    isTexting = false;
    textingTween.Kill(false);
    auto finish = std::move(onFinishConversation);
    onFinishConversation = nullptr;
    if (finish) finish();
    if (conversationCount == started) gameObject()->SetActive(false);
}

void Speech::OnClick() {
    if (!IsTalking()) return;
    if (isTexting) {
        timeFinish = engine::Time::time();
        isTexting = false;
        textingTween.Kill(false);
        // The tween is stopped partway, so the full sentence is written here.
        if (speechText) speechText->SetText(CurrentSentence());
        return;
    }
    NextSpeech();
}

void Speech::Update() {
    if (!IsTalking() || isTexting) return;
    // A sentence completed at 10.0 with a wait of 1 gives way on the first update after 11.0.
    if (engine::Time::time() > timeFinish + maxTimeWait) NextSpeech();
}

void Speech::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("mainButton", mainButton);
    r.Field("speechText", speechText);
    r.Field("timeDoText", timeDoText);
    r.Field("maxTimeWait", maxTimeWait);
    r.Field("conversationContents", conversationContents);
    r.Field("isTutoring", isTutoring);
    if (r.IsReading()) {
        // Written as a negated comparison so that NaN becomes 0 as well as negative values.
        if (!(timeDoText >= 0)) timeDoText = 0;
        if (!(maxTimeWait >= 0)) maxTimeWait = 0;
    }
}

}  // namespace KilnExtension
