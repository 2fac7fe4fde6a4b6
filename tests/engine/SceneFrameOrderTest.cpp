/*
 * Pins the order in which a scene runs its hooks within a frame, and how frame lengths turn into
 * game time and fixed steps. In the order tests components, a system, a routine and callbacks add
 * lines to one shared journal, and taking the lines empties it, so each check sees just what ran
 * since the last. The timing tests count hook calls over many frames instead and compare the
 * totals with the time that has passed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HookRecorder.h"
#include "SceneFixture.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneSystem.h"

namespace engine {
namespace {

using testing_support::SceneFixture;

/// Writes the scene's system steps into the same journal as the components.
class RecordingSystem : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    // Set by the test once the scene has made the system, and needed before the first tick, since
    // each step writes through it.
    std::shared_ptr<Journal> journal;

    void FixedStep(float /*dt*/) override { journal->push_back("system.FixedStep"); }
    void BeforeUpdate() override { journal->push_back("system.BeforeUpdate"); }
    void AfterRoutines(float /*dt*/) override { journal->push_back("system.AfterRoutines"); }
};

// The journal is taken by value because a coroutine keeps its parameters in its own frame, where
// they last across waits. The first line is written while the routine is being started, before any
// frame.
Routine NoteEachFrame(std::shared_ptr<Journal> journal) {
    journal->push_back("routine.first");
    while (true) {
        // A wait of zero still gives up the rest of the frame, so the loop goes round once a frame
        // and not endlessly.
        co_await Wait(0);
        journal->push_back("routine.resumed");
    }
}

class SceneFrameOrder : public SceneFixture {
protected:
    HookRecorder& Recorder(const std::string& label) {
        return scene.CreateObject(label).AddComponent<HookRecorder>(journal, label);
    }
    /// The journal lines written since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        // Swapping the contents keeps the same journal object, which the recorders and the system
        // go on writing to.
        taken.swap(*journal);
        return taken;
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(SceneFrameOrder, OneFrameRunsEveryStepInOrder) {
    HookRecorder& a = Recorder("A");
    Recorder("B");
    HookRecorder& c = Recorder("C");
    scene.System<RecordingSystem>().journal = journal;
    // The reference turns empty when its object is destroyed, so the check in the callback keeps
    // it from being destroyed twice.
    Ref<GameObject> doomed(c.gameObject());
    a.onUpdate = [&] {
        if (doomed)
            scene.Destroy(*doomed);
    };
    // A delay of zero does not ring at once: the call waits for its own step, after the updates of
    // the next frame.
    a.Invoke("Ring", 0, [this] { journal->push_back("invoke.Ring"); });
    a.StartRoutine(NoteEachFrame(journal));
    scene.input.BindJoystick(a, [this](glm::vec2) { journal->push_back("input.Move"); }, {});
    // The queued move is delivered inside the tick, after the Start hooks and before the first
    // fixed step.
    scene.input.QueueMove({1, 0});

    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                                "C.Awake", "C.OnEnable", "routine.first"}));

    // One frame of exactly one fixed step.
    scene.Tick(0.02f);

    // C is disabled and told of its end right inside A's update, so it gets no Update or
    // LateUpdate, though its turn was still to come. Its memory is freed only when the frame is
    // over, so pointers to it held during the frame do not dangle.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{
                  "A.Start", "B.Start", "C.Start", "input.Move", "A.FixedUpdate", "B.FixedUpdate",
                  "C.FixedUpdate", "system.FixedStep", "system.BeforeUpdate", "A.Update",
                  "C.OnDisable", "C.OnDestroy", "B.Update", "invoke.Ring", "routine.resumed",
                  "system.AfterRoutines", "A.LateUpdate", "B.LateUpdate", "C.freed"}));
}

TEST_F(SceneFrameOrder, ComponentCreatedDuringUpdateStartsNextFrameBeforeItsHooks) {
    HookRecorder& a = Recorder("A");
    a.onUpdate = [&] {
        // The first frame is number 1. The check keeps later updates from creating more
        // components.
        if (scene.time.frameCount == 1)
            Recorder("D");
    };
    StepFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update",
                                                "D.Awake", "D.OnEnable", "A.LateUpdate"}));

    StepFrames(1);
    // D is awake since the frame before, but its Start comes first in this one, ahead of A's
    // update.
    EXPECT_EQ(Take(), (std::vector<std::string>{"D.Start", "A.Update", "D.Update", "A.LateUpdate",
                                                "D.LateUpdate"}));
}

TEST_F(SceneFrameOrder, ComponentCreatedDuringLateUpdateGetsNoHookThatFrame) {
    HookRecorder& a = Recorder("A");
    a.onLateUpdate = [&] {
        if (scene.time.frameCount == 1)
            Recorder("L");
    };
    StepFrames(1);
    // Drops the first frame's lines, with L's Awake. L.Start then turns up in the second frame, so
    // it had not run in the first.
    Take();
    StepFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"L.Start", "A.Update", "L.Update", "A.LateUpdate",
                                                "L.LateUpdate"}));
}

TEST_F(SceneFrameOrder, FixedStepsAtOneHundredTwentyFramesASecondFollowTheAccumulator) {
    auto& counter = scene.CreateObject().AddComponent<HookCounter>();
    std::vector<int> perFrame;
    for (int frame = 0; frame < 12; ++frame) {
        const int before = counter.fixedUpdates;
        StepFrames(1);
        // Time left over carries to the next frame: after three frames 0.025 s are due, one step
        // runs and 0.005 s stay. Two frames later 0.0217 s are due and the next step runs. The
        // twelfth frame lands on exactly 0.02 s, and rounding must not lose that step.
        perFrame.push_back(counter.fixedUpdates - before);
    }
    // 0.02 s is 2.4 frames of 1/120 s: five steps every twelve frames.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}));
    // Both values were read from the same deltaTime field: during a fixed step it holds the step's
    // length, during Update the frame's.
    EXPECT_FLOAT_EQ(counter.fixedDeltaSeen, 0.02f);
    EXPECT_FLOAT_EQ(counter.updateDeltaSeen, kDt);

    // 120 frames in all make one second, which is 50 steps of 0.02 s.
    StepFrames(108);
    EXPECT_EQ(counter.fixedUpdates, 50);
}

TEST(SceneFixedSteps, CountMatchesGameTimeForEachFrameLength) {
    struct Case {
        float dt;
        int frames;
        int steps;
    };
    // Steps are game time divided by 0.02 s: four frames of 0.05 s are 0.2 s, so 10 steps. The
    // one-second frame counts as 0.333 s, which holds 16 whole steps.
    const Case cases[] = {
        {1.0f / 60.0f, 60, 50},
        {1.0f / 30.0f, 30, 50},
        {0.05f, 4, 10},
        {0.02f, 7, 7},
        // A frame never advances game time by more than a third of a second.
        {1.0f, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        // A new scene for each case, so no leftover time from the last one adds a step.
        Scene scene;
        auto& counter = scene.CreateObject().AddComponent<HookCounter>();
        for (int i = 0; i < c.frames; ++i)
            scene.Tick(c.dt);
        EXPECT_EQ(counter.fixedUpdates, c.steps);
    }
}

TEST(SceneTime, DeltaIsScaledAndCappedWhileUnscaledKeepsTheFrameLength) {
    struct Case {
        float dt;
        float timeScale;
        float deltaTime;
    };
    // The cap applies after scaling: 0.25 s at double speed would be 0.5 s and is cut to a third,
    // although the frame itself is shorter than that.
    const Case cases[] = {
        {0.01f, 1.0f, 0.01f},      {0.01f, 0.5f, 0.005f},      {0.01f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f / 3.0f}, {0.25f, 2.0f, 1.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.timeScale);
        Scene scene;
        scene.time.timeScale = c.timeScale;
        scene.Tick(c.dt);
        // A second tick tells the running totals apart from the length of one frame.
        scene.Tick(c.dt);
        EXPECT_FLOAT_EQ(scene.time.deltaTime, c.deltaTime);
        EXPECT_FLOAT_EQ(scene.time.unscaledDeltaTime, c.dt);
        EXPECT_FLOAT_EQ(scene.time.time, 2 * c.deltaTime);
        EXPECT_FLOAT_EQ(scene.time.unscaledTime, 2 * c.dt);
        EXPECT_EQ(scene.time.frameCount, 2);
    }
}

TEST_F(SceneFrameOrder, DisabledComponentSkipsFrameHooksUntilEnabledAgain) {
    auto& counter = scene.CreateObject().AddComponent<HookCounter>();
    StepFrames(3);
    counter.SetEnabled(false);
    StepFrames(5);
    EXPECT_EQ(counter.updates, 3);
    EXPECT_EQ(counter.lateUpdates, 3);
    // Three frames are 0.025 s, enough for one step. The five disabled frames bring the time to
    // 0.067 s, yet the steps due in them do not reach this component.
    EXPECT_EQ(counter.fixedUpdates, 1);

    counter.SetEnabled(true);
    StepFrames(2);
    EXPECT_EQ(counter.updates, 5);
    // Enabling again does not repeat Start.
    EXPECT_EQ(counter.starts, 1);
}

/// Counts its frame hooks and, as a subclass of a working component might,
/// also calls the base's.
class CallsTheBase : public Component {
public:
    void FixedUpdate() override {
        Component::FixedUpdate();
        ++fixedUpdates;
    }
    void Update() override {
        Component::Update();
        ++updates;
    }
    void LateUpdate() override {
        Component::LateUpdate();
        ++lateUpdates;
    }
    int fixedUpdates = 0;
    int updates = 0;
    int lateUpdates = 0;
};

/// Declares no hook itself: it runs the ones of the class it extends.
class InheritsTheHooks : public CallsTheBase {};

/// Declares only Update; its parent's other hooks still run.
class OverridesOnlyUpdate : public CallsTheBase {
public:
    // Adds 10 and leaves out the parent's Update, so the total shows which of the two ran.
    void Update() override { updates += 10; }
};

// A hook that calls the base's version must go on being called in later frames, and a hook
// declared only in a parent class must be found as well. Twelve frames give 12 updates for the
// first two components and 120 for the third.
TEST_F(SceneFrameOrder, HooksRunEveryFrameWhetherTheyCallTheBaseOrComeFromAParent) {
    std::vector<CallsTheBase*> components = {
        &scene.CreateObject("calls").AddComponent<CallsTheBase>(),
        &scene.CreateObject("inherits").AddComponent<InheritsTheHooks>(),
        &scene.CreateObject("overrides").AddComponent<OverridesOnlyUpdate>()};
    const std::vector<int> updatesPerFrame = {1, 1, 10};
    constexpr int kFrames = 12;
    StepFrames(kFrames);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const CallsTheBase& c = *components[i];
        SCOPED_TRACE(c.gameObject().name);
        EXPECT_EQ(c.updates, kFrames * updatesPerFrame[i]);
        EXPECT_EQ(c.lateUpdates, kFrames);
        // 0.02 s steps in twelve frames of 1/120 s.
        EXPECT_EQ(c.fixedUpdates, 5);
    }
}

}  // namespace
}  // namespace engine
