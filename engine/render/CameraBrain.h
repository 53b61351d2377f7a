// The rig's brain, on the real camera: every LateUpdate it updates the live virtual camera (the
// highest priority) and gives the camera its pose and lens, blending when the live one changes.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

class Camera;

enum class BlendStyle { Cut, EaseInOut, EaseIn, EaseOut, Linear };

// How a change of live camera is shown. Kept by value.
struct BlendDefinition {
    BlendStyle Style = BlendStyle::EaseInOut;
    float Time = 2;  // [s], >= 0; 0 cuts
    // The weight of the incoming camera at `t` (0..1) of the blend.
    float Evaluate(float t) const;
    void Reflect(Reflector& r);
};

// One brain per real camera; it drives every virtual camera it shows, so give a scene one brain.
// The first camera to go live is cut to; later changes blend from what the camera showed at that
// moment (the outgoing virtual camera keeps updating while it stays enabled). A brain with no
// live virtual camera leaves its camera alone. Time is game time unless IgnoreTimeScale, so the
// rig rests while the game is paused.
class CameraBrain : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(CameraBrain, Behaviour)

    CameraBrain() = default;
    ~CameraBrain() override;

    BlendDefinition DefaultBlend;
    bool IgnoreTimeScale = false;

    VirtualCamera* ActiveVirtualCamera() const { return live.get(); }
    bool IsBlending() const { return blending; }
    // The incoming camera's weight in the current blend (1 when not blending).
    float BlendWeight() const;
    // What the camera was given by the latest update.
    const CameraState& CurrentState() const { return output; }

    // One update of `deltaTime` seconds (LateUpdate calls it with the frame's time).
    void ManualUpdate(float deltaTime);

    void LateUpdate() override;
    void Reflect(Reflector& r) override;

private:
    void Apply(const CameraState& state);

    Ref<VirtualCamera> live;
    Ref<VirtualCamera> outgoing;  // still updated during the blend while alive and enabled
    CameraState from;             // the outgoing pose when there is no outgoing camera
    CameraState output;
    bool hasOutput = false;
    bool blending = false;
    float blendElapsed = 0;
    BlendDefinition blend;
};

}  // namespace engine
