/*
 * Keeps the enabled virtual cameras in one list, picks the one that should win, and computes each
 * camera's state. An update starts from the object's transform and the lens, lets the body
 * component place the camera and then the aim component adjust it, and writes the result back to
 * the transform. Enabling or disabling a camera drops its history, so its next update starts
 * without damping from old values.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraComposer.h"
#include "engine/render/ThirdPersonFollow.h"

namespace engine {

namespace {
std::vector<VirtualCamera*>& Enabled() {
    static std::vector<VirtualCamera*> list;
    return list;
}
// Grows with each enable, giving every enabled camera a distinct number to break priority ties.
long long nextSerial = 0;
}  // namespace

void LensSettings::Reflect(Reflector& r) {
    r.Field("FieldOfView", FieldOfView);
    r.Field("NearClipPlane", NearClipPlane);
    r.Field("FarClipPlane", FarClipPlane);
    r.Field("OrthographicSize", OrthographicSize);
    // The near plane is settled first because the far plane is checked against it: near 0.5 with
    // far 0.2 gives far 0.51.
    if (r.IsReading()) {
        FieldOfView = Mathf::Clamp(FieldOfView, 1.0f, 179.0f);
        if (!(NearClipPlane > 0)) NearClipPlane = 0.01f;
        if (!(FarClipPlane > NearClipPlane)) FarClipPlane = NearClipPlane + 0.01f;
        if (!(OrthographicSize > 0)) OrthographicSize = 0.01f;
    }
}

VirtualCamera::~VirtualCamera() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<VirtualCamera*>& VirtualCamera::ActiveCameras() {
    return Enabled();
}

// Null when none is enabled. Among equal priorities the camera enabled last wins, so switching one
// off and on brings it to the front.
VirtualCamera* VirtualCamera::HighestPriority() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : Enabled())
        if (!best || c->priorityValue > best->priorityValue ||
            (c->priorityValue == best->priorityValue && c->enableSerial > best->enableSerial))
            best = c;
    return best;
}

void VirtualCamera::SetPriority(int value) {
    priorityValue = value;
}

void VirtualCamera::SetLens(const LensSettings& value) {
    lensValue = value;
    // Runs after the whole copy, so that the clamped field of view replaces the raw one.
    SetFieldOfView(value.FieldOfView);
}

void VirtualCamera::SetFieldOfView(float degrees) {
    lensValue.FieldOfView = Mathf::Clamp(degrees, 1.0f, 179.0f);
}

void VirtualCamera::SetFollow(Transform* target) {
    followTarget = target;
}

void VirtualCamera::SetLookAt(Transform* target) {
    lookAtTarget = target;
}

// Searches the brains on each call, so keep the result rather than asking repeatedly within a
// frame.
bool VirtualCamera::isLive() const {
    for (CameraBrain* brain : Object::FindObjectsOfType<CameraBrain>())
        if (brain->ActiveVirtualCamera() == this) return true;
    return false;
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    // A negative deltaTime asks for a snap: the components are told there is no previous state,
    // even if one exists.
    const bool valid = previousStateValid && deltaTime >= 0;
    Transform* t = transform();
    CameraState s;
    if (t) {
        s.position = t->position();
        s.rotation = t->rotation();
    }
    s.lens = lensValue;
    ThirdPersonFollow* body = GetComponent<ThirdPersonFollow>();
    // The body runs before the aim, so the aim works from the position of this frame.
    if (body && body->enabled()) body->MutateCameraState(*this, s, deltaTime, valid);
    CameraComposer* aim = GetComponent<CameraComposer>();
    if (aim && aim->enabled()) aim->MutateCameraState(*this, s, deltaTime, valid);
    current = s;
    // The written pose is also the starting pose of the next update, which matters where no
    // component replaces it.
    if (t) t->SetPositionAndRotation(s.position, s.rotation);
    previousStateValid = true;
}

void VirtualCamera::OnEnable() {
    auto& list = Enabled();
    // The list holds each camera once, but the serial below is renewed even if it was already
    // listed.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    enableSerial = ++nextSerial;
    // Whatever happened while it was off, it starts again from its target.
    previousStateValid = false;
}

void VirtualCamera::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    previousStateValid = false;
}

void VirtualCamera::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("priority", priorityValue);
    r.Field("lens", lensValue);
    r.Field("follow", followTarget);
    r.Field("lookAt", lookAtTarget);
}

}  // namespace engine
