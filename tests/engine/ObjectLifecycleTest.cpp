/*
 * Checks the life of objects and components: building, waking, frame hooks, activation, routines
 * and destruction, and the scene's structure version. Recorders write their hooks into a shared
 * journal; a test acts on the scene, steps frames and compares the lines taken from it. Destroying
 * takes effect in two stages that many tests rely on: handles, searches and hooks lose the object
 * at once, while its memory is released at the end of a frame. Expected times assume frames of
 * 1/120 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HookRecorder.h"
#include "SceneFixture.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace engine {
namespace {

using testing_support::SceneFixture;
using Lines = std::vector<std::string>;

/// The child of the shelf template; notes its Awake.
class ShelfLabel : public Component {
public:
    // Filled in after AddComponent returns, so Awake must be put off until the template is built;
    // run at once, it would use a null pointer.
    std::shared_ptr<Journal> journal;
    void Awake() override { journal->push_back("ShelfLabel.Awake"); }
};

/// The root of the shelf template: remembers what it saw in Awake.
class Shelf : public Component {
public:
    std::shared_ptr<Journal> journal;
    int price = 0;
    Ref<ShelfLabel> label;
    // -1 marks an Awake that has not run; 0 would mean it ran before the template set the price of
    // 7.
    int priceAtAwake = -1;
    bool labelWiredAtAwake = false;

    void Awake() override {
        priceAtAwake = price;
        labelWiredAtAwake = static_cast<bool>(label);
        journal->push_back("Shelf.Awake");
    }
};

// Gives a template whose build function runs anew for each copy, on that copy's root. It creates
// the child in the same scene and wires label to it, so no copy points into another. The journal
// is captured by value and shared by all copies.
Prefab ShelfTemplate(std::shared_ptr<Journal> journal) {
    return Prefab("Shelf", [journal](GameObject& root) {
        Shelf& shelf = root.AddComponent<Shelf>();
        shelf.journal = journal;
        shelf.price = 7;
        GameObject& child = root.scene().CreateObject("Label", &root.transform());
        ShelfLabel& label = child.AddComponent<ShelfLabel>();
        label.journal = journal;
        shelf.label = &label;
    });
}

class ObjectLifecycle : public SceneFixture {
protected:
    HookRecorder& Recorder(const std::string& label, Transform* parent = nullptr) {
        return scene.CreateObject(label, parent).AddComponent<HookRecorder>(journal, label);
    }
    // Hands over the lines so far and leaves the shared vector empty, so the next call returns
    // just what happened in between.
    Lines Take() {
        Lines taken;
        taken.swap(*journal);
        return taken;
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

// --- Building -------------------------------------------------------------

TEST_F(ObjectLifecycle, InstantiateBuildsTheWholeCopyBeforeAnyAwake) {
    GameObject* copy = scene.Instantiate(ShelfTemplate(journal));

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Shelf");
    ASSERT_EQ(copy->transform().childCount(), 1u);
    Shelf* shelf = copy->GetComponent<Shelf>();
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->priceAtAwake, 7);
    EXPECT_TRUE(shelf->labelWiredAtAwake);
    // Awake of the copy has run when Instantiate returns, in hierarchy order.
    EXPECT_EQ(Take(), (Lines{"Shelf.Awake", "ShelfLabel.Awake"}));
}

TEST_F(ObjectLifecycle, EachCopyIsItsOwnHierarchy) {
    const Prefab shelfTemplate = ShelfTemplate(journal);
    GameObject* first = scene.Instantiate(shelfTemplate);
    GameObject* second = scene.Instantiate(shelfTemplate);
    ASSERT_TRUE(first && second);
    Shelf* a = first->GetComponent<Shelf>();
    Shelf* b = second->GetComponent<Shelf>();
    EXPECT_NE(a->label.get(), b->label.get());
    EXPECT_EQ(&a->label->gameObject().transform(), first->transform().GetChild(0));
    EXPECT_EQ(&b->label->gameObject().transform(), second->transform().GetChild(0));
}

/// Instantiates a shelf from its Awake, between two journal lines.
class ShelfSpawner : public Component {
public:
    std::shared_ptr<Journal> journal;
    // Runs while the outer Instantiate is waking its copy, so the inner one must wake its own copy
    // without touching the outer's waiting components.
    void Awake() override {
        journal->push_back("Spawner.Awake begins");
        scene().Instantiate(ShelfTemplate(journal));
        journal->push_back("Spawner.Awake ends");
    }
};

class SpawnerSibling : public Component {
public:
    std::shared_ptr<Journal> journal;
    void Awake() override { journal->push_back("Sibling.Awake"); }
};

TEST_F(ObjectLifecycle, InstantiateInsideAwakeWakesOnlyItsCopyBeforeReturning) {
    const Prefab spawnerTemplate("Spawner", [this](GameObject& root) {
        // The spawner is added first, so the sibling is still waiting for its Awake when the
        // spawner's Awake instantiates the shelf.
        root.AddComponent<ShelfSpawner>().journal = journal;
        root.AddComponent<SpawnerSibling>().journal = journal;
    });
    scene.Instantiate(spawnerTemplate);

    // The copy wakes before Instantiate returns; the outer build's next
    // Awake waits until the spawner's Awake is over.
    EXPECT_EQ(Take(), (Lines{"Spawner.Awake begins", "Shelf.Awake", "ShelfLabel.Awake",
                             "Spawner.Awake ends", "Sibling.Awake"}));
}

TEST_F(ObjectLifecycle, AddComponentOnALiveObjectAwakesAtOnce) {
    GameObject& object = scene.CreateObject("Desk");
    StepFrames(2);
    // Outside a build, Awake and OnEnable run inside AddComponent. Start is missing from the lines
    // because it waits for the next frame.
    object.AddComponent<HookRecorder>(journal, "R");
    EXPECT_EQ(Take(), (Lines{"R.Awake", "R.OnEnable"}));
}

TEST_F(ObjectLifecycle, BuildDefersAwakeUntilTheOutermostBuildEnds) {
    Lines seenInsideBuild;
    scene.Build([&] {
        Recorder("A");
        scene.Build([&] { Recorder("B"); });
        // Copied after the inner build has ended, which shows that its end alone wakes nothing.
        seenInsideBuild = *journal;
    });
    EXPECT_TRUE(seenInsideBuild.empty());
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
}

TEST_F(ObjectLifecycle, EmptyTemplateGivesNoCopyAndOneLogLine) {
    const std::size_t before = scene.objectCount();
    EXPECT_EQ(scene.Instantiate(Prefab()), nullptr);
    // Load gives an empty template for an unknown path, so a mistyped name ends here as a null
    // copy and a log line; two calls make the two lines counted below.
    EXPECT_EQ(scene.Instantiate(scene.resources.Load("NoSuchThing")), nullptr);
    EXPECT_EQ(scene.objectCount(), before);
    EXPECT_EQ(log.Count(LogLevel::Error, "SCENE: cannot instantiate an empty template"), 2);
}

TEST_F(ObjectLifecycle, ResourcesGiveTheTemplateRegisteredUnderAPath) {
    scene.resources.Register("FlyCash", ShelfTemplate(journal));
    EXPECT_FALSE(scene.resources.Load("waiting"));
    const Prefab loaded = scene.resources.Load("FlyCash");
    ASSERT_TRUE(loaded);
    GameObject* copy = scene.Instantiate(loaded);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetComponent<Shelf>(), nullptr);
}

// --- Destroying -----------------------------------------------------------

TEST_F(ObjectLifecycle, DestroyedObjectAndChildrenAreAbsentAtOnce) {
    GameObject& parent = scene.CreateObject("Parent");
    HookRecorder& child = Recorder("C", &parent.transform());
    HookRecorder& grandchild = Recorder("G", &child.transform());
    // Handles of three kinds, to an object, a component and a transform two levels down, must all
    // turn null in the Destroy call itself.
    Ref<GameObject> childObject(child.gameObject());
    Ref<HookRecorder> childRef(child);
    Ref<Transform> grandchildTransform(grandchild.transform());
    // Counts Parent, child and grandchild along with anything the fixture made; Destroy takes away
    // the child and the grandchild, hence 2 less.
    const std::size_t before = scene.objectCount();
    StepFrames(1);
    Take();

    scene.Destroy(child.gameObject());

    EXPECT_FALSE(childObject);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandchildTransform);
    EXPECT_EQ(parent.transform().childCount(), 0u);
    EXPECT_EQ(parent.GetComponentInChildren<HookRecorder>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<HookRecorder>(), nullptr);
    EXPECT_EQ(scene.objectCount(), before - 2);
    // Each object gets OnDisable and then OnDestroy before its children get theirs.
    EXPECT_EQ(Take(), (Lines{"C.OnDisable", "C.OnDestroy", "G.OnDisable", "G.OnDestroy"}));

    // Still in memory until the frame ends, and no hook of it runs meanwhile.
    StepFrames(1);
    EXPECT_EQ(Take(), (Lines{"C.freed", "G.freed"}));
}

TEST_F(ObjectLifecycle, DestroyingTwiceCallsOnDestroyOnce) {
    HookRecorder& r = Recorder("R");
    Take();
    scene.Destroy(r.gameObject());
    // r may still be used here, because the memory outlives Destroy until the frame ends; the
    // second call finds the object destroyed already and does nothing.
    scene.Destroy(r.gameObject());
    EXPECT_EQ(Take(), (Lines{"R.OnDisable", "R.OnDestroy"}));
    StepFrames(1);
}

/// Reads its target through a handle in every hook, as game code does.
class Watcher : public Component {
public:
    Ref<HookRecorder> target;
    int sightings = 0;
    void Update() override { Look(); }
    void LateUpdate() override { Look(); }

private:
    void Look() {
        if (HookRecorder* seen = target.get()) {
            if (seen->gameObject().activeInHierarchy())
                ++sightings;
        }
    }
};

TEST_F(ObjectLifecycle, HandlesToAFreedObjectStayNullInLaterFrames) {
    HookRecorder& target = Recorder("T");
    Watcher& watcher = scene.CreateObject("Watcher").AddComponent<Watcher>();
    watcher.target = &target;
    // Created before the watcher, the target updates first; the other order would give a fifth
    // sighting in frame 3.
    target.onUpdate = [&] {
        if (scene.time.frameCount == 3)
            scene.Destroy(target.gameObject());
    };
    StepFrames(10);
    // Two full frames, then in frame 3 the target is gone before the watcher looks.
    EXPECT_EQ(watcher.sightings, 4);
    EXPECT_FALSE(watcher.target);
    // A new object may reuse the slot; the old handle must not see it.
    Recorder("New");
    EXPECT_FALSE(watcher.target);
}

TEST_F(ObjectLifecycle, DestroyInsideAnotherUpdateStopsTheRestOfItsFrame) {
    HookRecorder& first = Recorder("First");
    HookRecorder& second = Recorder("Second");
    Ref<GameObject> firstObject(first.gameObject());
    second.onUpdate = [&] {
        // The handle guards against a second Destroy through a reference whose object has been
        // freed.
        if (firstObject)
            scene.Destroy(*firstObject);
    };
    StepFrames(1);
    // First has had its Update before Second destroys it, so only its LateUpdate is missing. Both
    // Starts come before either Update, and the memory goes after the frame's last hook.
    EXPECT_EQ(Take(),
              (Lines{"First.Awake", "First.OnEnable", "Second.Awake", "Second.OnEnable",
                     "First.Start", "Second.Start", "First.Update", "Second.Update",
                     "First.OnDisable", "First.OnDestroy", "Second.LateUpdate", "First.freed"}));
}

TEST_F(ObjectLifecycle, DestroyAfterSecondsWaitsForThatGameTime) {
    HookRecorder& r = Recorder("R");
    Ref<GameObject> object(r.gameObject());
    scene.Destroy(r.gameObject(), 0.5f);
    // 0.5 s is 60 frames: after 59 the time is about 0.492 s and the object lives, the 60th
    // reaches 0.5 s and destroys it.
    StepFrames(59);
    EXPECT_TRUE(object);
    StepFrames(1);
    EXPECT_FALSE(object);
    EXPECT_FLOAT_EQ(scene.time.time, 0.5f);
}

TEST_F(ObjectLifecycle, DestroyAfterSecondsOfAnObjectAlreadyGoneDoesNothing) {
    HookRecorder& r = Recorder("R");
    scene.Destroy(r.gameObject(), 0.1f);
    scene.Destroy(r.gameObject());
    // 60 frames pass, well beyond the 12 after which the pending destroy falls due. By then the
    // object has been freed, so the request has to notice that its target is gone.
    StepSeconds(0.5f);
    const Lines lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "R.OnDestroy"), 1);
}

/// A routine that destroys its own object halfway. It reports through
/// counters outside the component, which is freed when the frame ends.
class SelfDestroyer : public Component {
public:
    struct Report {
        int released = 0;
        int stepsAfterDestroy = 0;
        int stepsNeverReached = 0;
    };

    Routine Run(Report* report) {
        // A local of the coroutine, so released goes up when its frame is destroyed, whether the
        // routine ran to its end or was stopped at a wait.
        ScopeCounter guard{&report->released};
        co_await Wait(0.1f);
        scene().Destroy(gameObject());
        // Destroy does not cut off the code that is running: the component stays in memory until
        // the frame ends, and the routine runs on to its next co_await.
        ++report->stepsAfterDestroy;
        co_await Wait(0.1f);
        ++report->stepsNeverReached;
    }
};

TEST_F(ObjectLifecycle, RoutineThatDestroysItsOwnObjectEndsAtItsNextWait) {
    SelfDestroyer::Report report;
    auto& destroyer = scene.CreateObject().AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref(destroyer);
    destroyer.StartRoutine(destroyer.Run(&report));
    // 12 frames, enough for the first wait to end. The later 0.5 s would also cover the second
    // wait if the routine were still alive.
    StepSeconds(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(report.stepsAfterDestroy, 1);
    EXPECT_EQ(report.released, 1);
    EXPECT_EQ(scene.routines().count(), 0u);
    StepSeconds(0.5f);
    EXPECT_EQ(report.stepsNeverReached, 0);
}

/// Keeps a flag on its owner up while a long routine runs, as a busy marker would.
class BusyWorker : public Component {
public:
    bool busy = false;
    Routine Work(int* framesFreed) {
        struct BusyMark {
            BusyWorker* owner;
            int* framesFreed;
            // Writes through owner when the coroutine frame is destroyed, so the frame has to go
            // while the component still exists.
            ~BusyMark() {
                owner->busy = false;
                ++*framesFreed;
            }
        };
        busy = true;
        BusyMark mark{this, framesFreed};
        // Far longer than the tests run, so the mark can be destroyed only by ending the routine
        // from outside.
        co_await Wait(100);
    }
};

TEST_F(ObjectLifecycle, RoutineFrameOfAnObjectDestroyedLateInTheFrameIsFreedBeforeTheObject) {
    int framesFreed = 0;
    auto& worker = scene.CreateObject("Worker").AddComponent<BusyWorker>();
    worker.StartRoutine(worker.Work(&framesFreed));
    Ref<GameObject> workerObject(worker.gameObject());
    // Destroyed after the routines' step, as a tween's completion callback would.
    HookRecorder& killer = Recorder("Killer");
    killer.onLateUpdate = [&] {
        if (workerObject)
            scene.Destroy(*workerObject);
    };
    StepFrames(3);
    EXPECT_EQ(framesFreed, 1);
}

TEST(SceneTeardown, FreesRoutineFramesBeforeTheirObjects) {
    int framesFreed = 0;
    {
        // A scene of the test's own, so its destructor runs at the closing brace and the count can
        // be read afterwards.
        Scene scene;
        auto& worker = scene.CreateObject("Worker").AddComponent<BusyWorker>();
        worker.StartRoutine(worker.Work(&framesFreed));
        scene.Tick(0.01f);
    }
    EXPECT_EQ(framesFreed, 1);
}

TEST_F(ObjectLifecycle, ComponentAddedToADestroyedObjectNeverRuns) {
    GameObject& object = scene.CreateObject("Gone");
    scene.Destroy(object);
    // The call still hands back a reference, but the component gets no hook at all; it is held
    // until the frame ends and then freed, so late must not be used after StepFrames.
    HookRecorder& late = object.AddComponent<HookRecorder>(journal, "Late");
    EXPECT_FALSE(Ref<HookRecorder>(late));
    EXPECT_EQ(scene.FindObjectOfType<HookRecorder>(), nullptr);
    StepFrames(3);
    EXPECT_EQ(Take(), (Lines{"Late.freed"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "SCENE: Gone: component added to a destroyed object"),
              1);
}

// --- Activation -----------------------------------------------------------

TEST_F(ObjectLifecycle, DeactivatingStopsFrameHooksOfTheObjectAndItsChildren) {
    GameObject& parent = scene.CreateObject("Parent");
    auto& parentCounter = parent.AddComponent<HookCounter>();
    auto& childCounter =
        scene.CreateObject("Child", &parent.transform()).AddComponent<HookCounter>();
    StepFrames(2);

    parent.SetActive(false);
    // activeSelf is the object's own switch and stays on; activeInHierarchy also takes the parents
    // into account.
    EXPECT_FALSE(childCounter.gameObject().activeInHierarchy());
    EXPECT_TRUE(childCounter.gameObject().activeSelf());
    StepFrames(5);
    EXPECT_EQ(parentCounter.updates, 2);
    EXPECT_EQ(childCounter.updates, 2);
    EXPECT_EQ(childCounter.lateUpdates, 2);

    parent.SetActive(true);
    StepFrames(1);
    EXPECT_EQ(parentCounter.updates, 3);
    EXPECT_EQ(childCounter.updates, 3);
    // Start belongs to the first frame a component runs in and is not repeated on activation.
    EXPECT_EQ(childCounter.starts, 1);
}

TEST_F(ObjectLifecycle, OnEnableAndOnDisableComeInPairs) {
    GameObject& parent = scene.CreateObject("Parent");
    HookRecorder& child = Recorder("C", &parent.transform());
    StepFrames(1);
    Take();

    // One OnDisable answers the whole run of switches: the first call changes the combined state,
    // the next three find the component off already, and the last two leave it off because it is
    // itself still disabled.
    parent.SetActive(false);
    parent.SetActive(false);
    child.SetEnabled(false);
    child.gameObject().SetActive(false);
    parent.SetActive(true);
    child.gameObject().SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable"}));

    child.SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"C.OnEnable"}));

    // Moving under an inactive parent deactivates.
    GameObject& shelf = scene.CreateObject("Inactive");
    shelf.SetActive(false);
    child.transform().SetParent(&shelf.transform());
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_EQ(Take(), (Lines{"C.OnDisable"}));
}

TEST_F(ObjectLifecycle, ComponentOnAnInactiveObjectStartsOnlyOnceActivated) {
    GameObject& object = scene.CreateObject("Sleeping");
    object.SetActive(false);
    // Awake doesn't need an active object, but OnEnable and Start do; OnEnable comes within
    // SetActive and Start with the next frame.
    object.AddComponent<HookRecorder>(journal, "S");
    StepFrames(3);
    EXPECT_EQ(Take(), (Lines{"S.Awake"}));

    object.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"S.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (Lines{"S.Start", "S.Update", "S.LateUpdate"}));
}

/// Notes, whenever it is switched on or off, whether its sibling reads as active.
class SiblingWatch : public Component {
public:
    Ref<Component> sibling;
    std::vector<bool> siblingActive;
    void OnEnable() override { Note(); }
    void OnDisable() override { Note(); }

private:
    void Note() {
        // Before the test sets sibling the handle is null, so the OnEnable of the watch's own
        // adding leaves no entry.
        if (Component* other = sibling.get())
            siblingActive.push_back(other->isActiveAndEnabled());
    }
};

TEST_F(ObjectLifecycle, ActiveAndEnabledFollowsEveryChangeAtOnce) {
    struct Case {
        const char* change;
        std::function<void(Scene&, GameObject& parent, Component& component)> apply;
        bool active;
    };
    const Case cases[] = {
        {"nothing", [](Scene&, GameObject&, Component&) {}, true},
        {"switched off", [](Scene&, GameObject&, Component& c) { c.SetEnabled(false); }, false},
        {"switched off and on",
         [](Scene&, GameObject&, Component& c) {
             c.SetEnabled(false);
             c.SetEnabled(true);
         },
         true},
        {"its object deactivated",
         [](Scene&, GameObject&, Component& c) { c.gameObject().SetActive(false); }, false},
        {"its parent deactivated", [](Scene&, GameObject& p, Component&) { p.SetActive(false); },
         false},
        {"its parent deactivated and activated",
         [](Scene&, GameObject& p, Component&) {
             p.SetActive(false);
             p.SetActive(true);
         },
         true},
        {"switched off, then its parent deactivated and activated",
         [](Scene&, GameObject& p, Component& c) {
             // The component's own switch survives the parent's round trip.
             c.SetEnabled(false);
             p.SetActive(false);
             p.SetActive(true);
         },
         false},
        {"moved under an inactive object",
         [](Scene& s, GameObject&, Component& c) {
             GameObject& shelf = s.CreateObject("Inactive");
             shelf.SetActive(false);
             c.transform().SetParent(&shelf.transform());
         },
         false},
        {"moved from under its inactive parent to the top",
         [](Scene&, GameObject& p, Component& c) {
             // Leaving the inactive parent is enough to be active again, since the child's own
             // switch is still on.
             p.SetActive(false);
             c.transform().SetParent(nullptr);
         },
         true},
        {"its object destroyed",
         [](Scene& s, GameObject&, Component& c) { s.Destroy(c.gameObject()); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        // A new scene per case keeps one case's changes from reaching the next.
        Scene fresh(1);
        GameObject& parent = fresh.CreateObject("Parent");
        Component& component =
            fresh.CreateObject("Child", &parent.transform()).AddComponent<HookCounter>();
        fresh.Tick(kDt);
        test.apply(fresh, parent, component);
        EXPECT_EQ(component.isActiveAndEnabled(), test.active);
        // Holds for the destroyed component too, which is still in memory because no frame has
        // ended since.
        EXPECT_EQ(&component.transform(), &component.gameObject().transform());
        EXPECT_EQ(&component.scene(), &fresh);
    }

    GameObject& sleeping = scene.CreateObject("Sleeping");
    sleeping.SetActive(false);
    EXPECT_FALSE(sleeping.AddComponent<HookCounter>().isActiveAndEnabled());
}

TEST_F(ObjectLifecycle, HooksOfADeactivatedObjectSeeItsOtherComponentsInactiveAlready) {
    GameObject& object = scene.CreateObject("Pair");
    auto& watch = object.AddComponent<SiblingWatch>();
    watch.sibling = &object.AddComponent<HookCounter>();
    StepFrames(1);

    object.SetActive(false);
    object.SetActive(true);
    // The whole object's state changes before the watch's hook runs, so it reads false while going
    // off and true while coming on.
    EXPECT_EQ(watch.siblingActive, (std::vector<bool>{false, true}));
}

/// Counts its routine's steps and its scheduled calls.
class Ticker : public Component {
public:
    int routineSteps = 0;
    int calls = 0;
    int released = 0;

    Routine CountFrames() {
        ScopeCounter guard{&released};
        while (true) {
            ++routineSteps;
            // A wait of 0 still gives up the rest of the frame, so the endless loop makes one step
            // per frame.
            co_await Wait(0);
        }
    }
};

TEST_F(ObjectLifecycle, DeactivationEndsRoutinesForGoodButScheduledCallsStillFire) {
    GameObject& parent = scene.CreateObject("Parent");
    auto& ticker = scene.CreateObject("Child", &parent.transform()).AddComponent<Ticker>();
    ticker.StartRoutine(ticker.CountFrames());
    ticker.InvokeRepeating("Tick", 0, 0.1f, [&ticker] { ++ticker.calls; });
    StepFrames(2);
    // One step at the start and one in each of the 2 frames.
    EXPECT_EQ(ticker.routineSteps, 3);

    parent.SetActive(false);
    StepSeconds(0.5f);
    EXPECT_EQ(ticker.routineSteps, 3);
    EXPECT_EQ(ticker.released, 1);
    // 62 frames are about 0.517 s, which holds the calls at 0, 0.1, 0.2, 0.3, 0.4 and 0.5 s; they
    // went on while the ticker was inactive.
    EXPECT_EQ(ticker.calls, 6);

    // Activation restarts nothing: a routine ended by deactivation has lost its frame, and the
    // owner would have to start a new one.
    parent.SetActive(true);
    StepFrames(5);
    EXPECT_EQ(ticker.routineSteps, 3);
}

TEST_F(ObjectLifecycle, FindWithTagSkipsInactiveAndDestroyedObjects) {
    // Both decoys are created before the shown object, so a search that took the first match by
    // tag alone would return one of them.
    GameObject& hidden = scene.CreateObject("Hidden");
    hidden.tag = "UIRoot";
    hidden.SetActive(false);
    GameObject& gone = scene.CreateObject("Gone");
    gone.tag = "UIRoot";
    scene.Destroy(gone);
    EXPECT_EQ(scene.FindWithTag("UIRoot"), nullptr);

    GameObject& shown = scene.CreateObject("Shown");
    shown.tag = "UIRoot";
    EXPECT_EQ(scene.FindWithTag("UIRoot"), &shown);
    EXPECT_EQ(scene.FindObjectsWithTag("UIRoot"), (std::vector<GameObject*>{&shown}));
}

// --- The tree's version -----------------------------------------------------

// One who keeps what it found in the tree (the renderer's draw list) trusts
// it until the version moves: every change that adds, removes, frees, hides
// or reorders an object must move it, and placements and switches must not.
TEST_F(ObjectLifecycle, TheTreesVersionMovesWithEveryChangeOfTheTreeAndOnlyThen) {
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& other = scene.CreateObject("Other");
    GameObject& child = scene.CreateObject("Child", &parent.transform());
    scene.CreateObject("Sibling", &parent.transform());
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The cases run in this order on one scene and build on each other: the child leaves other
    // before other is destroyed, freeing needs that destroyed object, the component switched off
    // is the one added earlier, and switching on again changes nothing because the child is on by
    // then.
    const Case cases[] = {
        {"an object created", [&] { scene.CreateObject("New"); }, true},
        {"a copy of a template made", [&] { scene.Instantiate(ShelfTemplate(journal)); }, true},
        {"a component added", [&] { child.AddComponent<HookRecorder>(journal, "Added"); }, true},
        {"moved to another parent", [&] { child.transform().SetParent(&other.transform()); }, true},
        {"moved to the top level", [&] { child.transform().SetParent(nullptr); }, true},
        {"moved back under a parent", [&] { child.transform().SetParent(&parent.transform()); },
         true},
        {"moved among its siblings", [&] { child.transform().SetSiblingIndex(1); }, true},
        {"switched off", [&] { child.SetActive(false); }, true},
        {"switched on", [&] { child.SetActive(true); }, true},
        {"destroyed", [&] { scene.Destroy(other); }, true},
        {"freed at the end of the frame", [&] { scene.Tick(kDt); }, true},
        {"a frame with no change", [&] { scene.Tick(kDt); }, false},
        {"switched on again", [&] { child.SetActive(true); }, false},
        {"moved to the parent it has", [&] { child.transform().SetParent(&parent.transform()); },
         false},
        {"placed elsewhere",
         [&] {
             child.transform().SetLocalPosition({1, 2, 3});
         },
         false},
        {"a component switched off", [&] { child.GetComponent<HookRecorder>()->SetEnabled(false); },
         false},
        {"renamed and retagged",
         [&] {
             child.name = "Renamed";
             child.tag = "Tagged";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = scene.structureVersion();
        c.change();
        EXPECT_EQ(scene.structureVersion() != before, c.moves);
    }
}

TEST_F(ObjectLifecycle, AnotherScenesTreeNeverHasTheSameVersion) {
    const std::uint64_t first = scene.structureVersion();
    // 0 at first, so the first scene made here must not have version 0 either.
    std::uint64_t freedScenes = 0;
    for (int i = 0; i < 3; ++i) {
        // Each pass may place its scene where the last one was, so an address can't tell them
        // apart; the version must differ across scenes, or what was kept from one could be taken
        // for another's.
        Scene made;
        EXPECT_NE(made.structureVersion(), first);
        EXPECT_NE(made.structureVersion(), freedScenes) << "a scene made where one was freed";
        freedScenes = made.structureVersion();
    }
}

}  // namespace
}  // namespace engine
