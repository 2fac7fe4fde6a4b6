/*
 * Checks when queued keys and joystick events reach components. Input is queued between frames or
 * from inside one, the next frame delivers it before Update runs, and the tests read the result
 * from the frame numbers a KeyWatcher noted or from what the handlers recorded. Because the shared
 * journal collects lifecycle hooks too, tests call Take to drop unwanted lines before the part
 * they compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HookRecorder.h"
#include "SceneFixture.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace engine {
namespace {

using testing_support::SceneFixture;
using Lines = std::vector<std::string>;

/// Notes the frames in which its keys read as down, from its Update.
class KeyWatcher : public Component {
public:
    // Holds frameCount values, which are 1 in the first frame.
    std::vector<int> spaceFrames;
    std::vector<int> escapeFrames;
    void Update() override {
        if (scene().input.GetKeyDown(KeyCode::Space))
            spaceFrames.push_back(scene().time.frameCount);
        if (scene().input.GetKeyDown(KeyCode::Escape)) {
            escapeFrames.push_back(scene().time.frameCount);
        }
    }
};

class InputTest : public SceneFixture {
protected:
    /// Binds the joystick of a new recorder that notes every event.
    HookRecorder& BoundRecorder(const std::string& label) {
        HookRecorder& recorder =
            scene.CreateObject(label).AddComponent<HookRecorder>(journal, label);
        // The init-captures give the handlers their own share of the journal instead of a pointer
        // to the fixture. std::to_string writes six decimals, so 0.5 appears as 0.500000.
        scene.input.BindJoystick(
            recorder,
            [journal = journal, label](glm::vec2 d) {
                journal->push_back(label + ".Move " + std::to_string(d.x) + "," +
                                   std::to_string(d.y));
            },
            [journal = journal, label] { journal->push_back(label + ".StopMove"); });
        return recorder;
    }
    // Swapping empties the vector in place, so the recorders that share it go on writing to the
    // same journal.
    Lines Take() {
        Lines taken;
        taken.swap(*journal);
        return taken;
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(InputTest, KeyReadsDownInExactlyTheFrameAfterItWasQueued) {
    KeyWatcher& watcher = scene.CreateObject("Watcher").AddComponent<KeyWatcher>();
    scene.input.QueueKeyDown(KeyCode::Space);
    // The first Space reads down in frame 1 and is up again in frame 2; the two keys queued after
    // that belong to frame 3.
    StepFrames(2);
    scene.input.QueueKeyDown(KeyCode::Escape);
    scene.input.QueueKeyDown(KeyCode::Space);
    StepFrames(3);
    EXPECT_EQ(watcher.spaceFrames, (std::vector<int>{1, 3}));
    EXPECT_EQ(watcher.escapeFrames, (std::vector<int>{3}));
    EXPECT_FALSE(scene.input.GetKeyDown(KeyCode::Return));
}

TEST_F(InputTest, KeyQueuedDuringAFrameIsDownInTheNext) {
    KeyWatcher& watcher = scene.CreateObject("Watcher").AddComponent<KeyWatcher>();
    HookRecorder& presser = scene.CreateObject("Presser").AddComponent<HookRecorder>(journal, "P");
    presser.onUpdate = [&] {
        if (scene.time.frameCount == 2)
            scene.input.QueueKeyDown(KeyCode::Space);
    };
    StepFrames(5);
    EXPECT_EQ(watcher.spaceFrames, (std::vector<int>{3}));
}

TEST_F(InputTest, JoystickEventsReachTheirBindingsInOrderBeforeUpdate) {
    BoundRecorder("A");
    // One frame gets Start out of the way, so that the compared lines hold no first-frame hooks.
    StepFrames(1);
    Take();
    scene.input.QueueMove({0.5f, 1});
    scene.input.QueueMove({1, 0});
    scene.input.QueueStopMove();
    StepFrames(1);
    EXPECT_EQ(Take(), (Lines{"A.Move 0.500000,1.000000", "A.Move 1.000000,0.000000", "A.StopMove",
                             "A.Update", "A.LateUpdate"}));
    StepFrames(1);
    const Lines nextFrame = Take();
    EXPECT_EQ(std::count(nextFrame.begin(), nextFrame.end(), "A.StopMove"), 0);
    EXPECT_EQ(std::count(nextFrame.begin(), nextFrame.end(), "A.Update"), 1);
}

TEST_F(InputTest, EventQueuedByAHandlerWaitsForTheNextFrame) {
    HookRecorder& recorder = scene.CreateObject("A").AddComponent<HookRecorder>(journal, "A");
    int moves = 0;
    scene.input.BindJoystick(recorder,
                             [&](glm::vec2) {
                                 // Queues just on the first call; a move delivered in the same
                                 // frame would make moves 2 already after one step.
                                 if (++moves == 1)
                                     scene.input.QueueMove({0, 1});
                             },
                             {});
    scene.input.QueueMove({1, 0});
    StepFrames(1);
    EXPECT_EQ(moves, 1);
    StepFrames(1);
    EXPECT_EQ(moves, 2);
}

TEST_F(InputTest, EventsForADestroyedOwnerAreDropped) {
    HookRecorder& gone = BoundRecorder("Gone");
    BoundRecorder("Kept");
    StepFrames(1);
    scene.Destroy(gone.gameObject());
    // Drops the OnDisable and OnDestroy lines of the destroyed recorder. Its memory is released at
    // the end of the next frame, hence Gone.freed as the last line below.
    Take();
    scene.input.QueueMove({0, 1});
    scene.input.QueueStopMove();
    StepFrames(1);
    EXPECT_EQ(Take(), (Lines{"Kept.Move 0.000000,1.000000", "Kept.StopMove", "Kept.Update",
                             "Kept.LateUpdate", "Gone.freed"}));
}

TEST_F(InputTest, HandlerThatBindsMoreHandlersKeepsRunningAndTheNewOnesWaitForTheNextEvent) {
    HookRecorder& first = scene.CreateObject("First").AddComponent<HookRecorder>(journal, "F");
    std::vector<std::string> heard;
    // A handler small enough to live inside its std::function, so moving the
    // list would move it while it runs.
    scene.input.BindJoystick(
        first,
        [&](glm::vec2) {
            for (int i = 0; i < 32; ++i) {
                HookRecorder& later =
                    scene.CreateObject("Later").AddComponent<HookRecorder>(journal, "L");
                scene.input.BindJoystick(later, [&](glm::vec2) { heard.push_back("later"); }, {});
            }
            heard.push_back("first");
        },
        {});
    scene.input.QueueMove({1, 0});
    StepFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));

    scene.input.QueueMove({0, 1});
    StepFrames(1);
    // The second move reaches the 32 handlers bound during the first. It also makes the first
    // handler bind 32 more, which must wait, so the count is 32 and not 64.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "later"), 32);
}

}  // namespace
}  // namespace engine
