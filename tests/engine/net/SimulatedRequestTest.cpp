// Web requests in a simulated run: an answer reaches the game the frame after sending whatever the
// server's delay, a timeout lands on the simulated moment of its limit, and a real-time run is
// left on the wall clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/core/Loop.h"
#include "engine/core/OutsideWork.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "tests/support/LoopbackServer.h"

using engine::OutsideWork;
using engine::WebRequest;
using Result = engine::WebRequest::Result;

namespace {

// Switches the process-wide simulated mode on for each test and off again afterwards, so it can't
// leak into other tests. A test scripts the server's answer and its delay, sends a request, steps
// the loop, and compares the frames or simulated time that passed with what the delay or limit
// calls for. The last test leaves simulated mode before sending, to show the contrast.
class SimulatedRequestTest : public ::testing::Test {
protected:
    void SetUp() override { OutsideWork::SetSimulated(true); }
    // gtest calls this before it destroys the fixture's members, so requests end while the server
    // still exists.
    void TearDown() override {
        WebRequest::Shutdown();
        OutsideWork::SetSimulated(false);
    }
    // Frames stepped (at 1/60 s) until the request is done, at most `maxFrames`.
    int FramesUntilDone(const std::shared_ptr<WebRequest>& req, int maxFrames) {
        // Zero means the request was done before any step; a result equal to `maxFrames` may mean
        // it never finished.
        int frames = 0;
        while (!req->isDone() && frames < maxFrames) {
            loop.Step(1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }

    engine::Loop loop;
    testsupport::ScriptedServer server;
};

TEST_F(SimulatedRequestTest, ADelayedAnswerArrivesTheFrameAfterSendingAtAnyDelay) {
    for (double delay : {0.0, 0.2, 0.6}) {
        server.Push({200, "{\"level\":7}", delay});
        auto req = WebRequest::Get(server.Url("/config.json"));
        req->SetTimeout(15);
        req->SendWebRequest();
        // Read after sending and before the first step, so the difference below covers stepped
        // frames only.
        const double sentAt = engine::Time::unscaledTimeAsDouble();
        EXPECT_EQ(FramesUntilDone(req, 600), 1) << "delay " << delay;
        EXPECT_EQ(req->result(), Result::Success) << req->error();
        EXPECT_EQ(req->downloadHandler().text(), "{\"level\":7}");
        EXPECT_NEAR(engine::Time::unscaledTimeAsDouble() - sentAt, 1.0 / 60.0, 1e-6)
            << "simulated time stood still while the server took " << delay << " s";
        EXPECT_EQ(OutsideWork::InFlight(), 0u);
    }
}

TEST_F(SimulatedRequestTest, ATimeoutLandsOnTheSimulatedMomentOfItsLimit) {
    // The answer takes 1.5 s against a limit of 0.5 s, so the timeout has to come first.
    server.Push({200, "late", 1.5});
    auto req = WebRequest::Get(server.Url("/slow"));
    req->SetTimeout(0.5);
    req->SendWebRequest();
    const double sentAt = engine::Time::unscaledTimeAsDouble();
    const int frames = FramesUntilDone(req, 600);
    EXPECT_EQ(req->result(), Result::ConnectionError);
    EXPECT_NE(req->error().find("timeout"), std::string::npos) << req->error();
    // 0.5 s is 30 frames of 1/60 s: the timeout is delivered in the 30th frame, never earlier.
    EXPECT_EQ(frames, 30);
    // The 1e-6 absorbs rounding in the sum of 30 frame times.
    EXPECT_GE(engine::Time::unscaledTimeAsDouble() - sentAt + 1e-6, 0.5);
}

TEST_F(SimulatedRequestTest, AnAbortedRequestNoLongerHoldsTheLoop) {
    server.Push({200, "late", 3});
    auto req = WebRequest::Get(server.Url("/slow"));
    req->SetTimeout(10);
    req->SendWebRequest();
    req->Abort();
    // The count has to drop within Abort itself, before any frame is stepped.
    EXPECT_EQ(OutsideWork::InFlight(), 0u);
    const auto start = std::chrono::steady_clock::now();
    loop.Run(3);
    // The server holds its answer for 3 s, so finishing three frames in under 2 s shows the loop
    // didn't wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(SimulatedRequestTest, ARealTimeRunDoesNotWaitForTheServer) {
    OutsideWork::SetSimulated(false);
    server.Push({200, "late", 0.4});
    auto req = WebRequest::Get(server.Url("/slow"));
    req->SetTimeout(5);
    req->SendWebRequest();
    loop.Run(3);
    EXPECT_FALSE(req->isDone()) << "three frames stepped at once do not wait 0.4 s of wall time";
    EXPECT_EQ(OutsideWork::InFlight(), 1u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Here only wall time brings the answer nearer, so the test sleeps between frames; the 5 s
    // deadline turns a lost answer into a failure instead of a hang.
    while (!req->isDone() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        loop.Step();
    }
    EXPECT_EQ(req->result(), Result::Success);
}

}  // namespace
