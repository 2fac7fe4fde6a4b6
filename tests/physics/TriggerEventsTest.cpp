/*
 * Checks which trigger events are sent, to whom, how often and in what order. The table-driven
 * part builds one volume and one mover, runs a short script and compares the counts on both sides.
 * The shape part tries every pairing of box, sphere and capsule at three offsets. The order tests
 * let several logs write into one shared journal, so its lines show the sequence across objects,
 * including hooks that destroy or disable something in the middle of an event. Changes take place
 * between steps, and the number of steps afterwards decides how many Stay events to expect.
 */
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/Scene.h"

namespace {

using physics::BoxCollider;
using physics::Rigidbody;
using physics::SphereCollider;
using physics_testing::PhysicsFixture;
using physics_testing::TriggerCounts;
using physics_testing::TriggerLog;

// The volume reaches 1 from the origin and the mover's radius is 0.5, so here they are 4.5 apart.
const glm::vec3 kOutside{6, 0, 0};
// The mover then spans x from 0 to 1, well into the volume.
const glm::vec3 kInside{0.5f, 0, 0};

/// A trigger volume at the origin and a mover (a sphere on a kinematic body)
/// waiting outside it, each with a log of what it hears.
struct Layout {
    // The defaults describe the usual pair: a trigger volume without a body and a solid mover with
    // one. A case names just the fields in which it differs.
    bool moverIsTrigger = false;
    bool moverHasBody = true;
    bool volumeIsTrigger = true;
    bool volumeLogEnabled = true;
    bool volumeStartsOff = false;
};

struct Case {
    const char* name;
    Layout layout;
    // The `class` keyword declares the fixture here, ahead of its definition. The two need each
    // other: the fixture takes Case as its parameter type.
    std::function<void(class TriggerEventsTest&)> script;
    TriggerCounts volume;
    /// None when the mover is gone by the end.
    std::optional<TriggerCounts> mover;
};

// The using declarations make the fixture's protected members public, because the scripts are
// plain lambdas outside the class and reach the scene and the stepping through a reference.
class TriggerEventsTest : public PhysicsFixture, public ::testing::WithParamInterface<Case> {
public:
    using PhysicsFixture::scene;
    using PhysicsFixture::StepPhysics;

    void Build(const Layout& setup) {
        engine::GameObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, setup.volumeIsTrigger);
        volumeCollider = volume.GetComponent<BoxCollider>();
        // Set before the first physics step, so a volume that starts off has not been in any
        // contact.
        volumeCollider->SetEnabled(!setup.volumeStartsOff);
        volumeLog = &volume.AddComponent<TriggerLog>();
        volumeLog->SetEnabled(setup.volumeLogEnabled);

        mover = &Object("Mover", kOutside);
        // The collider is added once the object stands outside, so the mover has no chance of
        // touching the volume at the origin.
        moverCollider = &mover->AddComponent<SphereCollider>(
            physics::SphereColliderSettings{.radius = 0.5f, .isTrigger = setup.moverIsTrigger});
        if (setup.moverHasBody) {
            body = &mover->AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
        }
        moverLog = &mover->AddComponent<TriggerLog>();
    }

    // Changes the transform alone; the contact is found by the next physics step, so a script has
    // to step before it can expect an Enter.
    void MoveIn() { mover->transform().SetPosition(kInside); }
    void MoveOut() { mover->transform().SetPosition(kOutside); }

    BoxCollider* volumeCollider = nullptr;
    // A Ref tests false once its component is gone, which is how the test below can tell that the
    // mover was destroyed. The plain pointers beside it give no such sign and must not be used
    // after a Destroy.
    engine::Ref<TriggerLog> volumeLog;
    engine::GameObject* mover = nullptr;
    SphereCollider* moverCollider = nullptr;
    Rigidbody* body = nullptr;
    engine::Ref<TriggerLog> moverLog;
};

TEST_P(TriggerEventsTest, CountsEventsOnBothSides) {
    const Case& c = GetParam();
    Build(c.layout);
    // One step with the mover outside, so a script starts from a world that has already seen both
    // objects and counted nothing.
    StepPhysics(1);
    c.script(*this);

    ASSERT_TRUE(volumeLog) << "the volume is expected to survive";
    EXPECT_EQ(volumeLog->counts, c.volume);
    // A case without mover counts expects the mover's log to be gone, not to read zero.
    if (c.mover) {
        ASSERT_TRUE(moverLog);
        EXPECT_EQ(moverLog->counts, *c.mover);
    } else {
        EXPECT_FALSE(moverLog);
    }
}

// Each script starts one physics step after the objects were made, with the
// mover outside. Checks follow the script directly, so an Exit that needs no
// further step is shown to come at once.
const Case kCases[] = {
    {"EnterThenStayEachLaterStepThenExit",
     {},
     [](TriggerEventsTest& t) {
         // Four steps inside give one Enter and three Stays. Of the two steps outside, the first
         // brings the Exit and the second must stay silent.
         t.MoveIn();
         t.StepPhysics(4);
         t.MoveOut();
         t.StepPhysics(2);
     },
     {1, 3, 1},
     TriggerCounts{1, 3, 1}},
    {"NothingWhileApart",
     {},
     [](TriggerEventsTest& t) { t.StepPhysics(5); },
     {0, 0, 0},
     TriggerCounts{0, 0, 0}},
    {"DisablingInsideExitsAtOnce",
     {},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         t.StepPhysics(2);
         // No step follows, so the Exit on both sides must come from within SetEnabled.
         t.moverCollider->SetEnabled(false);
     },
     {1, 1, 1},
     TriggerCounts{1, 1, 1}},
    {"DisabledColliderStaysQuiet",
     {},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         t.StepPhysics(2);
         t.moverCollider->SetEnabled(false);
         // Three more steps with the mover still in place add nothing to the counts.
         t.StepPhysics(3);
     },
     {1, 1, 1},
     TriggerCounts{1, 1, 1}},
    {"ReEnablingInsideEntersAgain",
     {},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         t.StepPhysics(2);
         t.moverCollider->SetEnabled(false);
         t.StepPhysics(2);
         // The mover never left, yet this counts as a new contact: the two steps after it bring a
         // second Enter and a second Stay.
         t.moverCollider->SetEnabled(true);
         t.StepPhysics(2);
     },
     {2, 2, 1},
     TriggerCounts{2, 2, 1}},
    {"SwitchingTheVolumeOnAroundTheMoverEnters",
     {.volumeStartsOff = true},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         // Three steps inside a switched-off volume count for nothing; the Enter comes in the
         // first step after it is switched on.
         t.StepPhysics(3);
         t.volumeCollider->SetEnabled(true);
         t.StepPhysics(2);
     },
     {1, 1, 0},
     TriggerCounts{1, 1, 0}},
    {"DeactivatingInsideExitsToTheOtherSide",
     {},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         t.StepPhysics(2);
         // Unlike switching off the collider alone, this silences the mover's own log as well, so
         // the volume hears the Exit and the mover's count stays at 0.
         t.mover->SetActive(false);
         t.StepPhysics(2);
     },
     {1, 1, 1},
     TriggerCounts{1, 1, 0}},
    {"ReactivatingInsideEntersAgain",
     {},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         t.StepPhysics(2);
         t.mover->SetActive(false);
         t.StepPhysics(2);
         t.mover->SetActive(true);
         // A single step after the return gives the second Enter but no second Stay.
         t.StepPhysics(1);
     },
     {2, 1, 1},
     TriggerCounts{2, 1, 0}},
    {"DestroyingInsideExitsToTheSurvivor",
     {},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         t.StepPhysics(2);
         // The script must not touch the mover, its collider or its body from here on. The later
         // steps show that the volume hears the Exit once.
         t.scene.Destroy(*t.mover);
         t.StepPhysics(3);
     },
     {1, 1, 1},
     std::nullopt},
    {"TriggerAgainstTriggerCounts",
     {.moverIsTrigger = true},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         // Two triggers act like a trigger and a solid: three steps inside give one Enter and two
         // Stays.
         t.StepPhysics(3);
         t.MoveOut();
         t.StepPhysics(1);
     },
     {1, 2, 1},
     TriggerCounts{1, 2, 1}},
    {"NoRigidBodyOnEitherSideNoEvents",
     {.moverHasBody = false},
     [](TriggerEventsTest& t) {
         // The same moves as in the case before, but with no Rigidbody on either object the
         // overlap makes no contact.
         t.MoveIn();
         t.StepPhysics(3);
         t.MoveOut();
         t.StepPhysics(1);
     },
     {0, 0, 0},
     TriggerCounts{0, 0, 0}},
    {"TwoSolidCollidersNoEvents",
     {.volumeIsTrigger = false},
     [](TriggerEventsTest& t) {
         // The mover still has its body; what the pair lacks is a trigger.
         t.MoveIn();
         t.StepPhysics(3);
     },
     {0, 0, 0},
     TriggerCounts{0, 0, 0}},
    {"DisabledComponentHearsNothingTheOtherSideDoes",
     {.volumeLogEnabled = false},
     [](TriggerEventsTest& t) {
         // The contact itself goes on as usual, as the mover's full counts show; the volume's
         // disabled log merely does not hear of it.
         t.MoveIn();
         t.StepPhysics(3);
         t.MoveOut();
         t.StepPhysics(1);
     },
     {0, 0, 0},
     TriggerCounts{1, 2, 1}},
    {"SwitchingTheBodyOffEndsContactsAtTheNextStep",
     {},
     [](TriggerEventsTest& t) {
         t.MoveIn();
         t.StepPhysics(2);
         // The collider stays on and in place, but the pair has lost the body it needs. The script
         // steps on before the check, since this Exit belongs to a physics step.
         t.body->SetEnabled(false);
         t.StepPhysics(2);
     },
     {1, 1, 1},
     TriggerCounts{1, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Semantics, TriggerEventsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Listed before the fixture so that it outlives the scene, whose teardown
// still sends Exit events.
struct Journal {
    std::vector<std::string> journal;
};

class ShapeOverlapTest : public PhysicsFixture {
protected:
    /// A collider of `kind` whose extent along x from its centre is `reach`.
    static void AddShape(engine::GameObject& object, physics::ShapeKind kind, float reach,
                         bool isTrigger) {
        // The extent along x is the same for the three shapes: a cube of side 2 * reach, a sphere
        // of radius reach, and a capsule whose height of 4 * reach is kept off that axis.
        switch (kind) {
            case physics::ShapeKind::Box:
                object.AddComponent<BoxCollider>(physics::BoxColliderSettings{
                    .size = glm::vec3(2 * reach), .isTrigger = isTrigger});
                break;
            case physics::ShapeKind::Sphere:
                object.AddComponent<SphereCollider>(
                    physics::SphereColliderSettings{.radius = reach, .isTrigger = isTrigger});
                break;
            case physics::ShapeKind::Capsule:
                object.AddComponent<physics::CapsuleCollider>(physics::CapsuleColliderSettings{
                    .radius = reach, .height = 4 * reach, .isTrigger = isTrigger});
                break;
        }
    }
};

TEST_F(ShapeOverlapTest, EveryShapePairOverlapsInsideAndAcrossTheEdgeButNotApart) {
    using physics::ShapeKind;
    const ShapeKind kinds[] = {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Capsule};
    // A volume reaching 1 along x, a mover reaching 0.25: wholly inside,
    // across the volume's face, and 0.05 beyond it.
    const struct {
        float offset;
        bool overlaps;
    } places[] = {{0, true}, {1, true}, {1.3f, false}};
    struct Probe {
        std::string name;
        TriggerLog* volumeLog;
        bool overlaps;
    };
    std::vector<Probe> probes;
    float x = 0;
    for (ShapeKind volumeKind : kinds) {
        for (ShapeKind moverKind : kinds) {
            for (const auto& place : places) {
                // Each of the 27 pairs gets its own place 100 units from the last, so a volume can
                // meet no mover but its own.
                x += 100;
                engine::GameObject& volume = Object("Volume", {x, 0, 0});
                AddShape(volume, volumeKind, 1, true);
                engine::GameObject& mover = Object("Mover", {x + place.offset, 0, 0});
                AddShape(mover, moverKind, 0.25f, false);
                mover.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
                const std::string name = "volume " + std::to_string(int(volumeKind)) + ", mover " +
                                         std::to_string(int(moverKind)) + ", offset " +
                                         std::to_string(place.offset);
                // The offset is written into the name because the checks run in a later loop,
                // where the name is the one clue to which pair failed.
                probes.push_back({name, &volume.AddComponent<TriggerLog>(), place.overlaps});
            }
        }
    }
    StepPhysics(1);
    for (const Probe& probe : probes) {
        // After a single step the count is 1 or 0, so a missed overlap and a false one both show.
        EXPECT_EQ(probe.volumeLog->counts.enter, probe.overlaps ? 1 : 0) << probe.name;
    }
}

// Bases are built in the order listed and torn down in reverse, so Journal must stay first: the
// log components hold a pointer to its vector until the scene has ended.
class TriggerOrderTest : public Journal, public PhysicsFixture {
protected:
    /// Volumes and kinematic movers all at the origin, made interleaved.
    void BuildCrowd() {
        // Volumes and movers alternate, so that the order of creation differs from an order that
        // groups volumes before movers.
        for (const char* name : {"A", "X", "B", "Y"}) {
            const bool volume = name[0] == 'A' || name[0] == 'B';
            engine::GameObject& object =
                volume ? Box(name, {0, 0, 0}, {2, 2, 2}, true) : Object(name, {0, 0, 0});
            if (!volume) {
                object.AddComponent<SphereCollider>();
                object.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
            }
            // The logs share one journal, which makes the order across objects visible and not
            // just the order within one.
            object.AddComponent<TriggerLog>().journal = &journal;
        }
    }
};

TEST_F(TriggerOrderTest, PairsComeInCreationOrderEarlierSideFirst) {
    BuildCrowd();
    // The first step gives the Enters and the second the Stays for the same pairs.
    StepPhysics(2);
    // Two volumes together, like two movers together, make no contact.
    const std::vector<std::string> enter = {
        "A Enter X", "X Enter A", "A Enter Y", "Y Enter A",
        "X Enter B", "B Enter X", "B Enter Y", "Y Enter B",
    };
    std::vector<std::string> expected = enter;
    for (const std::string& line : enter) {
        // Swaps the event word and relies on one-letter names: "A Enter X" splits into "A " and "
        // X" and becomes "A Stay X".
        expected.push_back(line.substr(0, 2) + "Stay" + line.substr(7));
    }
    EXPECT_EQ(journal, expected);
}

TEST_F(TriggerOrderTest, SameSceneGivesTheSameJournalEveryRun) {
    BuildCrowd();
    StepPhysics(3);
    // A copy, because the fixture's own journal could still grow.
    std::vector<std::string> first = journal;

    // Declared before the second scene, so that it is destroyed after it; that scene's teardown
    // may still write here.
    std::vector<std::string> second;
    engine::Scene again{12345};
    // The same crowd in a second scene, built the same way.
    for (const char* name : {"A", "X", "B", "Y"}) {
        engine::GameObject& object = again.CreateObject(name);
        if (name[0] == 'A' || name[0] == 'B') {
            object.AddComponent<BoxCollider>(
                physics::BoxColliderSettings{.size = {2, 2, 2}, .isTrigger = true});
        } else {
            object.AddComponent<SphereCollider>();
            object.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
        }
        object.AddComponent<TriggerLog>().journal = &second;
    }
    // Steps the physics system directly, without running frames, which must make no difference to
    // the events.
    for (int i = 0; i < 3; ++i)
        again.System<physics::PhysicsWorld>().FixedStep(0.02f);
    EXPECT_EQ(second, first);
    // Four contacts heard on both sides over three steps make 4 * 2 * 3 = 24 lines. Without this
    // check, two empty journals would pass as equal.
    EXPECT_EQ(first.size(), 24u);
}

/// Destroys the other collider's object when it first hears of it.
class DestroyOnEnter : public engine::Component {
public:
    // Runs while the contact's Enter is still being handed out, which is the situation its test is
    // about.
    void OnTriggerEnter(engine::Collider& other) override { scene().Destroy(other.gameObject()); }
};

/// Switches its own object's collider off while it stays in a contact.
class DisableOnStay : public engine::Component {
public:
    void OnTriggerStay(engine::Collider&) override {
        // Found on its own object, so the component belongs on a mover with a sphere collider.
        GetComponent<SphereCollider>()->SetEnabled(false);
    }
};

TEST_F(TriggerOrderTest, HookDestroyingTheOtherSideEndsItsContactAtOnce) {
    engine::GameObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, true);
    // Added before DestroyOnEnter so that the Enter is written down before the mover is destroyed;
    // the other way round, the Exit would come first in the journal.
    volume.AddComponent<TriggerLog>().journal = &journal;
    volume.AddComponent<DestroyOnEnter>();
    for (const char* name : {"M1", "M2"}) {
        engine::GameObject& mover = Object(name, {0, 0, 0});
        mover.AddComponent<SphereCollider>();
        mover.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
        mover.AddComponent<TriggerLog>().journal = &journal;
    }
    // The first step does the work. The other two show that nothing of the destroyed movers
    // lingers as a Stay or a second Exit.
    StepPhysics(3);
    // Each mover is gone before it hears its Enter; the volume hears the Exit
    // at once, from inside its own Enter.
    EXPECT_EQ(journal, (std::vector<std::string>{"Volume Enter M1", "Volume Exit M1",
                                                 "Volume Enter M2", "Volume Exit M2"}));
}

TEST_F(TriggerOrderTest, HookSwitchingItsColliderOffExitsBothSidesOnce) {
    Box("Volume", {0, 0, 0}, {2, 2, 2}, true).AddComponent<TriggerLog>().journal = &journal;
    engine::GameObject& mover = Object("Mover", {0, 0, 0});
    mover.AddComponent<SphereCollider>();
    mover.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
    // Placed ahead of the log on purpose: the collider is already off when the log's turn would
    // come, so the mover's Stay is missing from the journal.
    mover.AddComponent<DisableOnStay>();
    mover.AddComponent<TriggerLog>().journal = &journal;
    // One step for the Enter, one for the Stay that ends it, and two that must stay silent.
    StepPhysics(4);
    // The Stay that switched the collider off reaches the volume but not the
    // mover's later log: the Exit ends it.
    EXPECT_EQ(journal, (std::vector<std::string>{"Volume Enter Mover", "Mover Enter Volume",
                                                 "Volume Stay Mover", "Volume Exit Mover",
                                                 "Mover Exit Volume"}));
}

TEST_F(TriggerOrderTest, BodyOnAParentMakesAChildColliderCountAndTellsTheParent) {
    Box("Volume", {0, 0, 0}, {2, 2, 2}, true).AddComponent<TriggerLog>().journal = &journal;
    engine::GameObject& figure = Object("Figure", {6, 0, 0});
    // The body sits on the parent and the collider on the child made below, so neither object
    // could make the contact alone.
    figure.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
    figure.AddComponent<TriggerLog>().journal = &journal;
    engine::GameObject& hand = scene.CreateObject("Hand", &figure.transform());
    hand.AddComponent<SphereCollider>(physics::SphereColliderSettings{.isTrigger = true});
    hand.AddComponent<TriggerLog>().journal = &journal;
    StepPhysics(1);
    EXPECT_TRUE(journal.empty());

    figure.transform().SetPosition({0.5f, 0, 0});
    StepPhysics(1);
    // The volume is told of the collider's object, the hand, and not of the figure that owns the
    // body. The figure hears last and through its body, having no collider itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"Volume Enter Hand", "Hand Enter Volume",
                                                 "Figure Enter Volume"}));

    // Taken off the figure, the hand has no body left: the contact ends, and
    // whoever heard it begin hears it end.
    journal.clear();
    // The figure keeps its body but now has no collider under it, while the hand has a collider
    // and no body.
    hand.transform().SetParent(nullptr);
    StepPhysics(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Volume Exit Hand", "Hand Exit Volume",
                                                 "Figure Exit Volume"}));
}

TEST_F(TriggerOrderTest, ScaledVolumeFollowsItsObjectAndGrowsWithIt) {
    engine::GameObject& volume = Box("Volume", {0, 0, 0}, {1, 1, 1}, true);
    volume.AddComponent<TriggerLog>().journal = &journal;
    engine::GameObject& mover = Object("Mover", {2, 0, 0});
    mover.AddComponent<SphereCollider>(physics::SphereColliderSettings{.radius = 0.25f});
    mover.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
    // The volume reaches 0.5 and the mover begins at 1.75, so they start 1.25 apart.
    StepPhysics(1);
    EXPECT_TRUE(journal.empty());

    // Four times as wide, the volume reaches 2 along x and now covers the mover's centre.
    volume.transform().SetLocalScale({4, 1, 1});
    StepPhysics(1);
    EXPECT_EQ(journal, std::vector<std::string>{"Volume Enter Mover"});

    journal.clear();
    // Moves the volume and leaves the mover alone: a contact must also end when the side without a
    // body is the one that goes.
    volume.transform().SetPosition({0, 0, 5});
    StepPhysics(1);
    EXPECT_EQ(journal, std::vector<std::string>{"Volume Exit Mover"});
}

/// "M" and the number (built by appending, which GCC 12 does not misread as an overlap).
std::string MoverName(int i) {
    std::string name = "M";
    name += std::to_string(i);
    return name;
}

TEST_F(TriggerOrderTest, ManyContactsEndingInOneStepEachExitOnceAndTheRestStay) {
    engine::GameObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, true);
    TriggerLog& volumeLog = volume.AddComponent<TriggerLog>();
    std::vector<engine::GameObject*> movers;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject& mover = Object(MoverName(i), {0, 0, 0});
        mover.AddComponent<SphereCollider>(physics::SphereColliderSettings{.radius = 0.25f});
        mover.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
        movers.push_back(&mover);
    }
    StepPhysics(1);
    // Everything below counts on 40 open contacts, so the test stops here if they did not all
    // begin.
    ASSERT_EQ(volumeLog.counts.enter, 40);

    // Every other mover leaves in the same step, interleaved with those that stay.
    volumeLog.journal = &journal;
    // The even numbers leave. A contact list that is shortened while it is walked would skip or
    // repeat a neighbour here.
    for (std::size_t i = 0; i < movers.size(); i += 2)
        movers[i]->transform().SetPosition({6, 0, 0});
    StepPhysics(2);
    std::vector<std::string> expected;
    // The first step's 40 lines keep the order of creation, with Exits and Stays taking turns: M0
    // exits, M1 stays, M2 exits.
    for (int i = 0; i < 40; ++i)
        expected.push_back(std::string(i % 2 == 0 ? "Volume Exit " : "Volume Stay ") +
                           MoverName(i));
    // In the second step just the 20 odd movers are left, and those that went are not mentioned
    // again.
    for (int i = 1; i < 40; i += 2)
        expected.push_back("Volume Stay " + MoverName(i));
    EXPECT_EQ(journal, expected);

    // Destroying the volume ends all the remaining contacts at once.
    journal.clear();
    // The movers get their logs this late to keep the journal above to the volume's view. From
    // here on they are the ones that can tell of the end.
    for (engine::GameObject* mover : movers)
        mover->AddComponent<TriggerLog>().journal = &journal;
    // No step runs before the check, so the Exits must be sent from within Destroy. The volume
    // being destroyed writes no lines of its own.
    scene.Destroy(volume);
    expected.clear();
    for (int i = 1; i < 40; i += 2)
        expected.push_back(MoverName(i) + " Exit Volume");
    EXPECT_EQ(journal, expected);
    StepPhysics(1);
    // The contacts were ended for good: a further step repeats none of the 20 Exits.
    EXPECT_EQ(journal.size(), 20u);
}

TEST_F(TriggerOrderTest, IgnoredLayersMakeNoContactAndEndOnesAlreadyBegun) {
    engine::GameObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, true);
    volume.layer = 3;
    volume.AddComponent<TriggerLog>().journal = &journal;
    for (const auto& [name, layer] : {std::pair{"Same", 3}, std::pair{"Other", 4}}) {
        engine::GameObject& mover = Object(name, {0, 0, 0});
        mover.layer = layer;
        mover.AddComponent<SphereCollider>(physics::SphereColliderSettings{.isTrigger = true});
        mover.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
    }
    // A layer can be paired with itself, which here keeps the volume from the mover on its own
    // layer.
    world().IgnoreLayerContacts(3, 3);
    StepPhysics(1);
    EXPECT_EQ(journal, std::vector<std::string>{"Volume Enter Other"});

    // Ignoring a pair of layers ends its contacts; heeding it again begins them anew.
    journal.clear();
    // Named here as (4, 3) and taken back below as (3, 4): the order of the two layers makes no
    // difference.
    world().IgnoreLayerContacts(4, 3);
    StepPhysics(1);
    world().IgnoreLayerContacts(3, 4, false);
    // Both pairs are open again before the second step, so it begins two contacts, in the order
    // the movers were made. The old contact with "Other" ended in the step before and therefore
    // starts over with an Enter, not a Stay.
    world().IgnoreLayerContacts(3, 3, false);
    StepPhysics(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Volume Exit Other", "Volume Enter Same",
                                                 "Volume Enter Other"}));
}

TEST_F(TriggerOrderTest, IgnoringALayerOutsideTheRangeChangesNothing) {
    Box("Volume", {0, 0, 0}, {2, 2, 2}, true).AddComponent<TriggerLog>().journal = &journal;
    engine::GameObject& mover = Object("Mover", {0, 0, 0});
    mover.AddComponent<SphereCollider>();
    mover.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
    // Layers run from 0 to 31. One of these calls is just past the end and the other just before
    // the start, each paired with a valid layer, and the ordinary contact below must still begin.
    world().IgnoreLayerContacts(0, 32);
    world().IgnoreLayerContacts(-1, 0);
    StepPhysics(1);
    EXPECT_EQ(journal, std::vector<std::string>{"Volume Enter Mover"});
}

/// Ignores every pair of `layer` and another layer but `meets`.
void MeetOnly(physics::PhysicsWorld& world, int layer, int meets) {
    // The loop includes `layer` itself, so its own objects no longer meet each other unless
    // `meets` names the same layer. Pairs are only ever closed here: one that was ignored earlier
    // is not opened again.
    for (int other = 0; other < 32; ++other) {
        if (other != meets)
            world.IgnoreLayerContacts(layer, other);
    }
}

TEST_F(TriggerOrderTest, TriggersThatMeetOnlyTriggersStillGetEveryContact) {
    // Makes a sphere trigger with a log; `body` decides whether it also gets the kinematic body
    // that at least one side of a contact needs.
    const auto trigger = [&](const char* name, glm::vec3 at, int layer, bool body) {
        engine::GameObject& object = Object(name, at);
        object.layer = layer;
        object.AddComponent<SphereCollider>(physics::SphereColliderSettings{.isTrigger = true});
        if (body)
            object.AddComponent<Rigidbody>(physics::RigidbodySettings{.isKinematic = true});
        object.AddComponent<TriggerLog>().journal = &journal;
    };
    // Movers on layer 6 meet only layer 5, which holds triggers alone: the
    // volume finds their contacts, whether it was made before them or after.
    trigger("Early", {0, 0, 0}, 6, true);
    // Made between the two movers and without a body, so the pair is met once with the mover as
    // the earlier side and once with the volume.
    engine::GameObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, true);
    volume.layer = 5;
    volume.AddComponent<TriggerLog>().journal = &journal;
    trigger("Late", {0, 0, 0}, 6, true);
    // Two trigger layers that meet only each other.
    trigger("Seven", {10, 0, 0}, 7, false);
    trigger("Eight", {10, 0, 0}, 8, true);
    // This also keeps "Early" and "Late" apart, which share a layer and a place; otherwise they
    // would add lines of their own.
    MeetOnly(world(), 6, 5);
    MeetOnly(world(), 7, 8);
    StepPhysics(1);
    // Three contacts with two lines each, and in each the object made earlier hears first: "Early"
    // before the volume, but the volume before "Late".
    EXPECT_EQ(journal, (std::vector<std::string>{"Early Enter Volume", "Volume Enter Early",
                                                 "Volume Enter Late", "Late Enter Volume",
                                                 "Seven Enter Eight", "Eight Enter Seven"}));
}

}  // namespace
