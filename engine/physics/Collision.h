// The description of a contact handed to OnCollisionEnter / Stay / Exit: the other collider and
// body, the contact points, the relative velocity and the impulse of the step.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
namespace detail {
class ContactPairs;
}

// One point of a contact, seen from the receiving side.
class ContactPoint {
public:
    ContactPoint() = default;
    ContactPoint(const Vector3& point, const Vector3& normal, float separation, float impulse,
                 Collider* thisCollider, Collider* otherCollider)
        : contactPoint(point),
          contactNormal(normal),
          contactSeparation(separation),
          contactImpulse(impulse),
          self(thisCollider),
          other(otherCollider) {}

    const Vector3& point() const { return contactPoint; }
    // Unit normal pointing from the other collider toward this one.
    const Vector3& normal() const { return contactNormal; }
    // [m] distance between the surfaces at the point; negative while they overlap.
    float separation() const { return contactSeparation; }
    // [N s] impulse the solver applied at this point in the step (>= 0).
    float impulse() const { return contactImpulse; }
    Collider* thisCollider() const { return self; }
    Collider* otherCollider() const { return other; }

private:
    Vector3 contactPoint = Vector3::zero();
    Vector3 contactNormal = Vector3::zero();
    float contactSeparation = 0;
    float contactImpulse = 0;
    Collider* self = nullptr;
    Collider* other = nullptr;
};

// Valid only during the message call: keep what you need, not the object or its pointers.
class Collision {
public:
    // The other side.
    Collider* collider() const { return otherCollider; }
    Rigidbody* rigidbody() const { return otherBody; }
    GameObject* gameObject() const;
    // The other body's transform when it has one, else the other collider's transform.
    Transform* transform() const;

    // [m/s] velocity of the other side relative to this one at the contact (zero in exit messages).
    const Vector3& relativeVelocity() const { return relVelocity; }
    // [N s] total impulse applied to this side by the contact in the step (zero in exit messages).
    const Vector3& impulse() const { return totalImpulse; }

    int contactCount() const { return static_cast<int>(points.size()); }
    // The index must be < contactCount().
    const ContactPoint& GetContact(int index) const { return points[static_cast<std::size_t>(index)]; }
    const std::vector<ContactPoint>& contacts() const { return points; }
    // Copies the points into `out` (cleared first); returns their number.
    int GetContacts(std::vector<ContactPoint>& out) const {
        out.assign(points.begin(), points.end());
        return contactCount();
    }

private:
    friend class detail::ContactPairs;  // fills it in place and reuses it between messages
    Collider* otherCollider = nullptr;
    Rigidbody* otherBody = nullptr;
    Vector3 relVelocity = Vector3::zero();
    Vector3 totalImpulse = Vector3::zero();
    std::vector<ContactPoint> points;
};

}  // namespace engine
