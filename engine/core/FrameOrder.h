// The whole frame in one table: the phases of Loop::Step in the order they run, and every slot a
// module's hook takes inside them. A hook takes its place from here, never from a number of its own.
#pragma once

namespace engine {

// The phases, in frame order. Behaviour hooks and routines run between them (see Loop.h).
enum class LoopPhase {
    FrameStart,          // clocks advanced and pending scene loads done; before any game code
    FixedStep,           // once per accrued fixed step, after FixedUpdate and fixed-step routines
    Input,               // after the fixed steps: the frame's input events reach state and the UI
    PostUpdate,          // after Update and the routines: game-time (scaled) advancers
    PostUpdateRealtime,  // right after: real-time (unscaled) advancers, which run even when paused
    PostLateUpdate,      // after LateUpdate: final layout, effects, drawing, sound submission
    FrameEnd,            // after deferred destroys and end-of-frame routines
    Reset,               // inside Loop::Reset only, after the world has been torn down
};

// A hook's place: its phase, then ascending order inside it (ties run by installation).
struct FrameSlot {
    LoopPhase phase;
    int order;
};

namespace FrameOrder {

// FrameStart
inline constexpr FrameSlot ResourceRequests{LoopPhase::FrameStart,
                                            0};  // async loads due now complete before Update sees them
inline constexpr FrameSlot AudioSources{
    LoopPhase::FrameStart, 100};  // playheads move by the frame's time before game code reads them

// FixedStep
inline constexpr FrameSlot PhysicsStep{LoopPhase::FixedStep,
                                       0};  // the simulation, then trigger and contact messages
inline constexpr FrameSlot AfterPhysicsStep{LoopPhase::FixedStep,
                                            1000};  // kinematic movers carry riders by what the step resolved

// Input
inline constexpr FrameSlot InputBegin{LoopPhase::Input,
                                      -1000};  // the frame's key, pointer and touch events become state
inline constexpr FrameSlot InputLayout{LoopPhase::Input,
                                       -500};  // canvases laid out so pointers hit what is on screen
inline constexpr FrameSlot EventSystem{LoopPhase::Input, 0};  // pointer events routed to UI handlers

// PostUpdate (game time)
inline constexpr FrameSlot Animators{LoopPhase::PostUpdate,
                                     -1000};  // parameters set in Update are evaluated this frame
inline constexpr FrameSlot AgentLogic{LoopPhase::PostUpdate,
                                      -750};  // batched agent decisions (destinations) before the crowd moves
inline constexpr FrameSlot NavigationCrowd{LoopPhase::PostUpdate,
                                           -500};  // agents move along their paths; tweens may then override
inline constexpr FrameSlot GameTweens{LoopPhase::PostUpdate,
                                      0};  // scaled tweens last, so they win over everything above

// PostUpdateRealtime (unscaled time)
inline constexpr FrameSlot GraphicCrossFades{LoopPhase::PostUpdateRealtime, -100};  // UI colour transitions
inline constexpr FrameSlot RealtimeTweens{LoopPhase::PostUpdateRealtime,
                                          0};  // unscaled tweens (screen animations)
inline constexpr FrameSlot Services{LoopPhase::PostUpdateRealtime,
                                    100};  // platform-service stand-ins tick and queue callbacks

// PostLateUpdate
inline constexpr FrameSlot UiFinalLayout{LoopPhase::PostLateUpdate,
                                         -1000};  // untriggered transitions, then the layout that is drawn
inline constexpr FrameSlot Particles{LoopPhase::PostLateUpdate,
                                     -900};  // effects simulate; a Destroy stop action lands this frame
inline constexpr FrameSlot Renderer{
    LoopPhase::PostLateUpdate, 0};  // draws after the final layout, so canvases are drawn where they are hit
inline constexpr FrameSlot AudioSubmit{LoopPhase::PostLateUpdate,
                                       1000};  // last, so whatever the frame did to sources is heard now

// FrameEnd
inline constexpr FrameSlot InputEnd{LoopPhase::FrameEnd, 0};  // "down this frame" states expire

// Reset: outside callers first, then the state they could have touched.
inline constexpr FrameSlot ResetNetwork{
    LoopPhase::Reset, -1000};  // nothing sent before the reset may call back into the next world
inline constexpr FrameSlot ResetServices{LoopPhase::Reset,
                                         -900};  // service stand-ins and their queued callbacks
inline constexpr FrameSlot ResetHaptics{LoopPhase::Reset, -850};     // the haptics backend
inline constexpr FrameSlot ResetResources{LoopPhase::Reset, -800};   // pending async loads
inline constexpr FrameSlot ResetTweens{LoopPhase::Reset, -700};      // running tweens
inline constexpr FrameSlot ResetNavigation{LoopPhase::Reset, -650};  // navmeshes, crowd and agents
inline constexpr FrameSlot ResetPhysics{LoopPhase::Reset, -600};     // the physics world
inline constexpr FrameSlot ResetAudio{LoopPhase::Reset, -500};       // voices and listener
inline constexpr FrameSlot ResetInput{LoopPhase::Reset, -400};       // input state
inline constexpr FrameSlot ResetRender{LoopPhase::Reset, -300};      // render settings
inline constexpr FrameSlot ResetModules{LoopPhase::Reset,
                                        0};  // toolkit, publishing and game statics, after the engine's

}  // namespace FrameOrder
}  // namespace engine
