// A conversation in a speech bubble, stepped in game time: each sentence is typed, stays for the
// wait, then the next; taps finish the typing or move on; the bubble hides when it ends.
#include "kiln/tutorial/Speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace KilnExtension {
namespace {

class SpeechTest : public ::testing::Test {
protected:
    SpeechTest() {
        engine::GameObject* bubble = engine::GameObject::Create("Bubble");
        bubble->AddComponent<engine::RectTransform>();
        button = bubble->AddComponent<engine::Button>();
        engine::GameObject* label = engine::GameObject::Create("Label");
        label->AddComponent<engine::RectTransform>()->SetParent(bubble->transform(), false);
        text = label->AddComponent<engine::Text>();
        speech = bubble->AddComponent<Speech>();
        speech->mainButton = button;
        speech->speechText = text;
        speech->timeDoText = 0.1f;
        speech->maxTimeWait = 1;
    }
    void Start(std::vector<std::string> contents) {
        speech->StartConversation(std::move(contents), [this] { ++finished; });
    }
    // Steps 0.05 s frames until game time has advanced by `seconds`.
    void Wait(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-4f) loop.Step(0.05f);
    }
    bool Shown() const { return speech->gameObject()->activeSelf(); }

    engine::Loop loop;
    engine::Button* button = nullptr;
    engine::Text* text = nullptr;
    Speech* speech = nullptr;
    int finished = 0;
};

TEST_F(SpeechTest, ThreeSentencesAreTypedKeptAndThenFinished) {
    EXPECT_FALSE(Shown());  // hidden until a conversation starts
    Start({"Hello", "Jump_now", "Bye"});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(speech->conversationIndex, 0);

    Wait(0.25f);  // half of "Hello" (0.5 s)
    EXPECT_TRUE(speech->isTexting);
    EXPECT_GT(text->text().size(), 0u);
    EXPECT_LT(text->text().size(), 5u);
    Wait(0.35f);
    EXPECT_EQ(text->text(), "Hello");
    EXPECT_FALSE(speech->isTexting);

    Wait(0.8f);  // still inside the one-second wait
    EXPECT_EQ(speech->conversationIndex, 0);
    Wait(0.4f);
    EXPECT_EQ(speech->conversationIndex, 1);

    Wait(0.9f);  // "Jump_now": two words on two lines
    EXPECT_EQ(text->text(), "Jump\nnow");
    Wait(1.1f);
    EXPECT_EQ(speech->conversationIndex, 2);
    EXPECT_EQ(finished, 0);
    Wait(0.4f + 1.1f);
    EXPECT_EQ(text->text(), "Bye");
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Shown());
    Wait(3);
    EXPECT_EQ(finished, 1);
}

TEST_F(SpeechTest, ATapFinishesTheTypingAndASecondMovesOn) {
    Start({"A long first sentence", "Second"});
    Wait(0.2f);
    ASSERT_TRUE(speech->isTexting);
    button->Press();
    EXPECT_EQ(text->text(), "A long first sentence");
    EXPECT_FALSE(speech->isTexting);
    Wait(0.5f);  // the stopped typing does not come back
    EXPECT_EQ(text->text(), "A long first sentence");
    EXPECT_EQ(speech->conversationIndex, 0);

    button->Press();
    EXPECT_EQ(speech->conversationIndex, 1);
    EXPECT_TRUE(speech->isTexting);
    button->Press();
    EXPECT_EQ(text->text(), "Second");
    button->Press();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Shown());
    button->Press();  // a stray tap after the end finishes nothing twice
    EXPECT_EQ(finished, 1);
}

TEST_F(SpeechTest, APausedGameHoldsTheConversation) {
    Start({"Hi", "There"});
    Wait(0.3f);
    ASSERT_EQ(text->text(), "Hi");
    engine::Time::SetTimeScale(0);
    loop.Run(100, 0.05f);
    EXPECT_EQ(speech->conversationIndex, 0);
    engine::Time::SetTimeScale(1);
    Wait(1.1f);
    EXPECT_EQ(speech->conversationIndex, 1);
}

TEST_F(SpeechTest, AFinishThatStartsAnotherConversationKeepsTheBubble) {
    speech->StartConversation({"One"}, [this] { Start({"Two"}); });
    loop.Step(0.01f);  // the bubble binds its button when it starts
    button->Press();
    button->Press();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(speech->CurrentSentence(), "Two");
    button->Press();
    button->Press();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Shown());

    Start({});  // an empty conversation ends at once
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace KilnExtension
