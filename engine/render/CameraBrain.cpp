/*
 * Drives a camera from the virtual camera with the highest priority and blends when that choice
 * changes. Each update picks the camera, starts a blend or cuts if it differs from the live one,
 * advances the states involved, and applies the result to the transform and Camera. The last
 * output is kept between updates, so an interrupted blend can continue from what was shown.
 */
#include "engine/render/CameraBrain.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
// The weight isn't clamped here; BlendDefinition::Evaluate already returns 0..1.
CameraState Mix(const CameraState& a, const CameraState& b, float w) {
    CameraState s;
    s.position = Vector3::LerpUnclamped(a.position, b.position, w);
    s.rotation = Quaternion::SlerpUnclamped(a.rotation, b.rotation, w);
    s.lens.FieldOfView = Mathf::LerpUnclamped(a.lens.FieldOfView, b.lens.FieldOfView, w);
    s.lens.NearClipPlane = Mathf::LerpUnclamped(a.lens.NearClipPlane, b.lens.NearClipPlane, w);
    s.lens.FarClipPlane = Mathf::LerpUnclamped(a.lens.FarClipPlane, b.lens.FarClipPlane, w);
    s.lens.OrthographicSize = Mathf::LerpUnclamped(a.lens.OrthographicSize, b.lens.OrthographicSize, w);
    return s;
}
}  // namespace

float BlendDefinition::Evaluate(float t) const {
    // Elapsed time can overshoot the duration, so t is limited first. At t = 0.25, EaseInOut gives
    // 0.156, EaseIn 0.0625 and EaseOut 0.4375.
    t = Mathf::Clamp01(t);
    switch (Style) {
        case BlendStyle::Cut:
            return 1;
        case BlendStyle::EaseInOut:
            return t * t * (3 - 2 * t);
        case BlendStyle::EaseIn:
            return t * t;
        case BlendStyle::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case BlendStyle::Linear:
            return t;
    }
    return t;
}

void BlendDefinition::Reflect(Reflector& r) {
    r.Field("Style", Style);
    r.Field("Time", Time);
    if (r.IsReading() && Time < 0) Time = 0;
}

CameraBrain::~CameraBrain() = default;

float CameraBrain::BlendWeight() const {
    // Without a running blend the live camera has full weight, and the time test also guards the
    // division.
    if (!blending || !(blend.Time > 0)) return 1;
    return blend.Evaluate(blendElapsed / blend.Time);
}

void CameraBrain::LateUpdate() {
    ManualUpdate(IgnoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* best = VirtualCamera::HighestPriority();
    VirtualCamera* current = live.get();
    if (best != current) {
        // The first camera ever shown cuts in, since there is no earlier output to blend from.
        const bool blends =
            best && hasOutput && DefaultBlend.Style != BlendStyle::Cut && DefaultBlend.Time > 0;
        if (blends) {
            // An interrupted blend goes on from the mix it showed; otherwise the outgoing camera
            // keeps moving while it fades out.
            if (!blending && current && current->isActiveAndEnabled()) {
                outgoing = current;
                from = current->state();
            } else {
                outgoing = nullptr;
                from = output;
            }
            // A copy, so editing DefaultBlend doesn't alter a blend already running. Its Time is
            // above zero here, which the division below depends on.
            blend = DefaultBlend;
            blendElapsed = 0;
            blending = true;
        } else {
            blending = false;
            outgoing = nullptr;
        }
        live = best;
    }
    // With no virtual camera the last pose stays applied and output is kept, so the next one can
    // blend from it.
    if (!best) return;

    best->UpdateCameraState(deltaTime);
    if (blending) {
        VirtualCamera* out = outgoing.get();
        // If the outgoing camera is gone or disabled, from keeps its last state and the blend
        // finishes from there. The test against best avoids updating one camera twice in a frame.
        if (out && out->isActiveAndEnabled() && out != best) {
            out->UpdateCameraState(deltaTime);
            from = out->state();
        }
        // Time is added before mixing, so a new blend moves in its first frame: a linear blend of
        // 2 s with a 0.5 s step starts at 0.25. A negative step doesn't rewind it.
        blendElapsed += deltaTime > 0 ? deltaTime : 0;
        output = Mix(from, best->state(), blend.Evaluate(blendElapsed / blend.Time));
        if (blendElapsed >= blend.Time) {
            blending = false;
            outgoing = nullptr;
            // The final frame takes the target state itself, free of interpolation rounding.
            output = best->state();
        }
    } else {
        output = best->state();
    }
    hasOutput = true;
    Apply(output);
}

void CameraBrain::Apply(const CameraState& state) {
    if (Transform* t = transform()) t->SetPositionAndRotation(state.position, state.rotation);
    if (Camera* camera = GetComponent<Camera>()) {
        camera->SetFieldOfView(state.lens.FieldOfView);
        // Near goes before far, because SetFarClipPlane checks against the current near plane.
        // Going from 10..100 to 0.3..5 in the other order would leave far at 10.01.
        camera->SetNearClipPlane(state.lens.NearClipPlane);
        camera->SetFarClipPlane(state.lens.FarClipPlane);
        camera->SetOrthographicSize(state.lens.OrthographicSize);
    }
}

void CameraBrain::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("DefaultBlend", DefaultBlend);
    r.Field("IgnoreTimeScale", IgnoreTimeScale);
}

}  // namespace engine
