// Physics components authored in templates: registered by name, fields read before they wake.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// Builds physics objects from JSON text and checks that the authored values reach the live
// components. The path is Template::Parse(), then Instantiate(), then reading the components back
// and letting the copy fall onto a ground. A second text with a value out of range must make
// Parse() fail with an error that names the field.
class ContentTest : public PhysicsTest {
protected:
    // Has to run before Parse(), since the template text refers to the component classes by name.
    ContentTest() { RegisterPhysicsTypes(); }
};

TEST_F(ContentTest, TemplatesAuthorBodiesAndCollidersWithTheirFields) {
    const char* text = R"({"template": {
        "name": "Crate", "layer": 3, "localPosition": [0, 5, 0],
        "components": [
          {"class": "Rigidbody", "fields": {"mass": 4, "drag": 0.5, "useGravity": true, "constraints": 112}},
          {"class": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [2, 1, 2]}}
        ],
        "children": [
          {"name": "Zone", "components": [
            {"class": "SphereCollider", "fields": {"isTrigger": true, "radius": 3}}]},
          {"name": "Handle", "localPosition": [0, 1, 0], "components": [
            {"class": "CapsuleCollider", "fields": {"radius": 0.1, "height": 1, "direction": 0}}]}
        ]}})";
    auto parsed = Template::Parse(text, "Props/Crate");
    // The rest uses the parsed template, so a failure has to stop the test here.
    ASSERT_TRUE(parsed) << parsed.error();
    std::shared_ptr<Template> crate = parsed.take();
    GameObject* copy = Instantiate(crate);
    auto* rb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 4.0f);
    EXPECT_EQ(rb->drag(), 0.5f);
    EXPECT_TRUE(rb->freezeRotation());
    auto* box = copy->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size(), Vector3(2, 1, 2));
    auto* zone = copy->transform()->Find("Zone")->gameObject()->GetComponent<SphereCollider>();
    EXPECT_TRUE(zone->isTrigger());
    // The zone has no body of its own and belongs to the one on its parent.
    EXPECT_EQ(zone->attachedRigidbody(), rb);
    auto* handle = copy->transform()->Find("Handle")->gameObject()->GetComponent<CapsuleCollider>();
    EXPECT_EQ(handle->direction(), 0);
    // Direction 0 lays the capsule along x, so its height of 1 shows in the x size; across the
    // axis it would be 0.2, twice the radius.
    EXPECT_NEAR(handle->bounds().size().x, 1.0f, 1e-4f);

    Ground();
    Steps(120);
    EXPECT_NEAR(copy->transform()->position().y, 0.0f, 0.02f);  // the box sits 0.5 above the pivot

    // A bad value fails the load with the place, never a crash.
    const char* bad = R"({"template": {"components": [
        {"class": "CapsuleCollider", "fields": {"direction": 4}}]}})";
    const auto failed = Template::Parse(bad, "Props/Bad");
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.error().find("direction"), std::string::npos) << failed.error();
}

}  // namespace
