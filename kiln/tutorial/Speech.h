// A speech bubble that types out a list of sentences one after another; a tap finishes the
// sentence being typed, or moves on to the next one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace KilnExtension {

// Typing and the wait after each sentence run on game time, so a paused game holds the
// conversation. The bubble's object is hidden between conversations.
class Speech : public engine::Behaviour {
public:
    engine::Ref<engine::Button> mainButton;  // the whole bubble; a tap skips or advances
    engine::Ref<engine::Text> speechText;    // where the sentence is typed
    float timeDoText = 0.04f;                // typing time per character [s of game time], >= 0
    float maxTimeWait = 1;                   // a finished sentence stays this long [s of game time], >= 0
    std::vector<std::string> conversationContents;  // "_" stands for a line break
    int conversationIndex = -1;                     // the sentence shown now; -1 before the first
    std::function<void()> onFinishConversation;
    engine::TweenHandle textingTween;
    bool isTexting = false;
    float timeFinish = 0;  // game time at which the current sentence finished typing [s]
    bool isTutoring = false;

    // Shows the bubble and types the first sentence; an empty list finishes at once.
    void StartConversation(std::vector<std::string> contents, std::function<void()> finish);
    // The next sentence, or the end of the conversation after the last one.
    void NextSpeech();
    // Calls onFinishConversation, then hides the bubble (unless that call started a new one).
    void FinishConversation();
    // A tap: completes the typing at once, or moves on when the sentence is complete.
    void OnClick();

    // Whether a sentence of a conversation is on show (typing or waiting).
    bool IsTalking() const {
        return conversationIndex >= 0 && conversationIndex < static_cast<int>(conversationContents.size());
    }
    // The sentence being shown, line breaks in place; empty outside a conversation.
    std::string CurrentSentence() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

private:
    int conversationCount = 0;  // conversations started, to tell whether a finish began a new one
    bool starting = false;
};

}  // namespace KilnExtension
