// A navigation link: a connection between two points of the mesh that is not walked (a jump across
// a gap), switchable at run time. Agents stop at its start and report it; see NavMeshAgent.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace detail {
struct LinkState;
class NavWorld;
}  // namespace detail

// The link joins the mesh once its object has become active (Awake): its start must lie on the
// tiles of a surface in the mesh and its end on the mesh too (each within the end radius, see
// width(), horizontally and NavMesh::kVerticalReach vertically; both ends in the same tile or in
// neighbouring ones, so at most NavMesh::kTileSize apart). It waits while an end finds no mesh, and
// is tried again whenever surfaces come or go (a land loading later, say). A link that is enabled
// and still cannot join kLinkErrorDelay seconds (real time) after it was enabled or changed, with no
// baked polygon at the missing end, gives one error line naming its object and land; it stays out
// and the rest of the land's navigation plays on.
//
// `activated` switches the link without rebuilding anything: a link switched off is kept out of
// every path and query, and agents whose path used it plan again. Disabling the component does the
// same (and silences its errors). Moving the link's object or changing its ends moves the link at
// the next navigation update.
class NavMeshLink final : public Behaviour {
public:
    static constexpr float kMinEndRadius = 0.5f;    // [m]
    static constexpr float kLinkErrorDelay = 2.0f;  // [s] see above

    NavMeshLink();
    ~NavMeshLink() override;

    // [m] ends in the link object's local space (scaled and rotated with it).
    Vector3 startPoint() const { return start; }
    void SetStartPoint(const Vector3& value);
    Vector3 endPoint() const { return end; }
    void SetEndPoint(const Vector3& value);
    // [m] >= 0: the link's ends are matched to the mesh within max(width / 2, kMinEndRadius) of
    // them. Agents enter and leave the link at its two points (Detour links have no width).
    float width() const { return linkWidth; }
    void SetWidth(float value);
    // Agents may use the link from its end to its start too.
    bool bidirectional() const { return twoWay; }
    void SetBidirectional(bool value);
    // 0..NavMesh::kAreaCount-1: the link is seen by area masks that include this area; its cost
    // per metre is the area's unless costModifier is set.
    int area() const { return linkArea; }
    void SetArea(int value);
    // < 0: the area's cost; otherwise the link's own cost per metre (>= 1, lower values are raised).
    float costModifier() const { return cost; }
    void SetCostModifier(float value);

    // The switch agents and queries obey; true by default.
    bool activated() const { return isActivated; }
    void SetActivated(bool value);

    // World-space ends now.
    Vector3 WorldStart() const;
    Vector3 WorldEnd() const;
    // The link is joined to the mesh (both ends found it).
    bool isConnected() const;

    // Re-reads the ends and placement now (otherwise done at the next navigation update).
    void UpdateLink();

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::NavWorld;
    void Changed();

    std::unique_ptr<detail::LinkState> state;
    Vector3 start = Vector3::zero();
    Vector3 end = Vector3(0, 0, 2.5f);
    float linkWidth = 0;
    bool twoWay = true;
    int linkArea = 0;
    float cost = -1;
    bool isActivated = true;
};

}  // namespace engine
