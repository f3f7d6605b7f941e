// Components found by type: on an object, and in the scene through its index by type. The
// index must answer as a walk of the hierarchy would: hierarchy order, inactive objects left
// out unless asked, destroyed components gone, base classes finding their subclasses.
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace hm {
namespace {

// Members right after either macro are public, as a struct's are (these would not compile
// otherwise).
class Part : public Behaviour {
    HM_COMPONENT_TYPE(Part, Behaviour)
    int id = 0;
};
class Wheel : public Part {
    HM_COMPONENT(Wheel, Part)
    int spokes = 0;
};
class Axle : public Part {
    HM_COMPONENT(Axle, Part)
};
// Declares no type identity of its own: found through a dynamic_cast.
class SpareWheel : public Wheel {};
class Other : public Behaviour {
    HM_COMPONENT(Other, Behaviour)
};

class LookupTest : public test::SceneTest {};

std::vector<int> ids(const std::vector<Part*>& parts) {
    std::vector<int> out;
    for (Part* p : parts) out.push_back(p->id);
    return out;
}

TEST_F(LookupTest, OnAnObjectBaseClassesFindSubclasses) {
    Load([](Scene& s) {
        s.CreateObject("Empty");
        SceneObject* o = s.CreateObject("Cart");
        o->AddComponent<Other>();
        o->AddComponent<Axle>()->id = 1;
        o->AddComponent<Wheel>()->id = 2;
        o->AddComponent<SpareWheel>()->id = 3;
    });
    SceneObject& o = *scene().Find("Cart");
    EXPECT_EQ(o.GetComponent<Part>()->id, 1);
    EXPECT_EQ(o.GetComponent<Wheel>()->id, 2);
    EXPECT_EQ(o.GetComponent<SpareWheel>()->id, 3);
    EXPECT_EQ(ids(o.GetComponents<Part>()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(o.GetComponents<Wheel>().size(), 2u);
    EXPECT_EQ(o.GetComponents<Component>().size(), 4u);
    EXPECT_EQ(o.GetComponent<Behaviour>(), o.components()[0].get());
    EXPECT_EQ(scene().Find("Empty")->GetComponent<Part>(), nullptr);
}

TEST_F(LookupTest, TheSceneIndexAnswersInHierarchyOrder) {
    // Created out of hierarchy order: a later root, a child added after its parent's sibling.
    Load([](Scene& s) {
        SceneObject* a = s.CreateObject("A");
        SceneObject* b = s.CreateObject("B");
        b->AddComponent<Wheel>()->id = 40;
        SceneObject* a2 = s.CreateObject("A2", &a->transform());
        a2->AddComponent<Wheel>()->id = 30;
        a->AddComponent<Axle>()->id = 10;
        a->AddComponent<Wheel>()->id = 20;
        SceneObject* off = s.CreateObject("Off", &b->transform());
        off->AddComponent<Wheel>()->id = 50;
        off->SetActive(false);
        s.CreateObject("Lone")->AddComponent<Other>();
    });
    Scene& s = scene();
    EXPECT_EQ(ids(s.FindObjectsOfType<Part>()), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(ids(s.FindObjectsOfType<Part>(true)), (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(s.FindObjectOfType<Wheel>()->id, 20);
    EXPECT_EQ(s.FindObjectOfType<Axle>()->id, 10);
    EXPECT_NE(s.FindObjectOfType<Other>(), nullptr);
    EXPECT_EQ(s.FindObjectsOfType<Behaviour>().size(), 5u);  // not indexed: the walk

    // Destroyed at the end of the frame: gone from the index then, not before.
    Wheel* first = s.FindObjectOfType<Wheel>();
    s.Destroy(first);
    EXPECT_EQ(s.FindObjectOfType<Wheel>(), first);
    Step();
    EXPECT_EQ(s.FindObjectOfType<Wheel>()->id, 30);
    s.Destroy(s.Find("A"));
    Step();
    EXPECT_EQ(ids(s.FindObjectsOfType<Part>()), (std::vector<int>{40}));

    // Activation and new components count at once.
    s.Find("B/Off", true)->SetActive(true);
    s.Find("B")->AddComponent<Axle>()->id = 45;
    EXPECT_EQ(ids(s.FindObjectsOfType<Part>()), (std::vector<int>{40, 45, 50}));
    s.Find("B")->SetActive(false);
    EXPECT_TRUE(s.FindObjectsOfType<Part>().empty());
    EXPECT_EQ(s.FindObjectOfType<Part>(), nullptr);
}

TEST_F(LookupTest, ClonesAreIndexedToo) {
    Load([](Scene& s) {
        Wheel* w = s.CreateObject("Template")->AddComponent<Wheel>();
        w->id = 7;
        w->spokes = 12;
    });
    Scene& s = scene();
    SceneObject* copy = s.Instantiate(*s.Find("Template"));
    copy->GetComponent<Wheel>()->id = 8;
    EXPECT_EQ(ids(s.FindObjectsOfType<Part>()), (std::vector<int>{7, 8}));
    EXPECT_EQ(copy->GetComponent<Wheel>()->spokes, 12);
}

}  // namespace
}  // namespace hm
