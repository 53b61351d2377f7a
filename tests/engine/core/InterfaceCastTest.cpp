// Interface lookups kept per class: the same answers as dynamic_cast for every object of a class,
// wherever the interface sits in it, with dynamic_cast paid only on a class's first sight.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/InterfaceCast.h"
#include "engine/core/Loop.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "tests/support/CountingDynamicCast.h"

using namespace engine;

namespace {

class IProbe {
public:
    virtual int Probe() const = 0;

protected:
    ~IProbe() = default;
};

// The interface before the Object part, after it, one level further down with more fields in
// between, and a class without it: the interface's offset from the Object part differs in each.
class ProbeFirst : public IProbe, public Behaviour {
public:
    int Probe() const override { return GetInstanceID(); }
};
class ProbeLast : public Behaviour, public IProbe {
public:
    int Probe() const override { return GetInstanceID() + 1000000; }
};
class ProbeDeeper : public ProbeLast {
public:
    double padding[3] = {1, 2, 3};
};
class NoProbe : public Behaviour {};

// A second interface, so the lookups of one test leave the other's per-class answers untouched.
class IGrip {
public:
    virtual int Grip() const = 0;

protected:
    ~IGrip() = default;
};
class GripFirst : public IGrip, public Behaviour {
public:
    int Grip() const override { return 1; }
};
class GripLast : public Behaviour, public IGrip {
public:
    int Grip() const override { return 2; }
};

class InterfaceCastTest : public ::testing::Test {
protected:
    ~InterfaceCastTest() override { loop.Reset(); }

    // One object holding one component of each class.
    std::vector<Component*> MakeOneOfEach() {
        GameObject* go = GameObject::Create("Probes");
        return {go->transform(), go->AddComponent<NoProbe>(), go->AddComponent<ProbeFirst>(),
                go->AddComponent<ProbeLast>(), go->AddComponent<ProbeDeeper>()};
    }

    Loop loop;
};

TEST_F(InterfaceCastTest, EveryObjectOfAClassGetsDynamicCastsAnswerAndOnlyTheFirstPaysForIt) {
    const std::vector<Component*> first = MakeOneOfEach();
    testsupport::dynamicCasts = 0;
    testsupport::countingCasts = true;
    for (Component* c : first) {
        IProbe* expected = dynamic_cast<IProbe*>(c);
        EXPECT_EQ(InterfaceCast<IProbe>(c), expected) << typeid(*c).name();
    }
    testsupport::countingCasts = false;
    // Each class's first sight: the test's own cast and the one the cache fills itself with.
    EXPECT_EQ(testsupport::dynamicCasts.load(), 2 * static_cast<long>(first.size()));

    // New objects of the same classes, asked twice: the kept offsets, not the first objects'
    // addresses, and no further casts.
    const std::vector<Component*> second = MakeOneOfEach();
    std::vector<IProbe*> expected;
    for (Component* c : second) expected.push_back(dynamic_cast<IProbe*>(c));
    testsupport::dynamicCasts = 0;
    testsupport::countingCasts = true;
    std::vector<IProbe*> got;
    for (int round = 0; round < 2; ++round)
        for (Component* c : second) got.push_back(InterfaceCast<IProbe>(c));
    testsupport::countingCasts = false;
    EXPECT_EQ(testsupport::dynamicCasts.load(), 0);
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_EQ(got[i], expected[i]) << i;
        EXPECT_EQ(got[i + second.size()], expected[i]) << i;
        if (got[i]) {
            EXPECT_EQ(got[i]->Probe(), expected[i]->Probe());
        }
    }
    EXPECT_EQ(InterfaceCast<IProbe>(static_cast<Object*>(nullptr)), nullptr);
}

TEST_F(InterfaceCastTest, TheObjectBehindAnInterfaceIsFoundForEveryObjectOfAClassAfterOneCast) {
    auto probes = [&] {
        std::vector<std::pair<Component*, IProbe*>> out;
        for (Component* c : MakeOneOfEach())
            if (auto* p = dynamic_cast<IProbe*>(c)) out.emplace_back(c, p);
        return out;
    };
    const auto first = probes();
    ASSERT_EQ(first.size(), 3u);
    testsupport::dynamicCasts = 0;
    testsupport::countingCasts = true;
    for (const auto& [component, probe] : first) EXPECT_EQ(ObjectOf(probe), component);
    testsupport::countingCasts = false;
    EXPECT_EQ(testsupport::dynamicCasts.load(), 3);

    const auto second = probes();
    testsupport::dynamicCasts = 0;
    testsupport::countingCasts = true;
    for (const auto& [component, probe] : second) {
        EXPECT_EQ(ObjectOf(probe), component);
        // A Ref to the interface reads none once its object is gone, without a cast either.
        Ref<IProbe> ref = probe;
        EXPECT_EQ(ref.get(), probe);
    }
    testsupport::countingCasts = false;
    EXPECT_EQ(testsupport::dynamicCasts.load(), 0);
    Ref<IProbe> ref = second.front().second;
    Object::DestroyImmediate(second.front().first->gameObject());
    EXPECT_FALSE(ref);
    EXPECT_EQ(ObjectOf(static_cast<IProbe*>(nullptr)), nullptr);
}

TEST_F(InterfaceCastTest, GetInterfaceFindsTheFirstComponentThatImplementsIt) {
    GameObject* none = GameObject::Create("None");
    none->AddComponent<NoProbe>();
    EXPECT_EQ(GetInterface<IGrip>(none), nullptr);
    EXPECT_EQ(GetInterface<IGrip>(nullptr), nullptr);

    GameObject* go = GameObject::Create("Two");
    go->AddComponent<NoProbe>();
    auto* last = go->AddComponent<GripLast>();
    go->AddComponent<GripFirst>();
    IGrip* found = GetInterface<IGrip>(go);
    EXPECT_EQ(found, static_cast<IGrip*>(last));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Grip(), 2);
}

}  // namespace
