/*
 * Makes objects from templates that lack a part and checks the log line naming the object and the
 * part. Each row of kMissingParts becomes one test, which copies the template and runs the frames
 * the row asks for. A debug build must die on it, in a death test's child process, while a release
 * build must warn once and keep running. A last test builds the real shop and expects no such
 * line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "SceneFixture.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "floor/CustumerAI.h"
#include "floor/NavAgent.h"
#include "nav/AvoidanceAgent.h"
#include "physics/Rigidbody.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "presentation/LearnManager.h"
#include "shop/feel/CarrySounds.h"
#include "shop/looks/ShopTemplates.h"
#include "shop/rules/TutorialProgress.h"
#include "shop/scene/ShopScene.h"
#include "staff/StaffMember.h"

namespace {

using Parts = std::function<void(engine::GameObject&)>;

// handpos needs a transform, so an empty child object serves as the hands.
void Hands(engine::GameObject& root) {
    root.AddComponent<shopfloor::PickManager>().handpos =
        root.scene().CreateObject("Hands", &root.transform()).transform();
}
// Both parts go together, because a NavAgent without an AvoidanceAgent logs a line of its own, as
// the Walker row shows.
void Legs(engine::GameObject& root) {
    root.AddComponent<nav::AvoidanceAgent>();
    root.AddComponent<shopfloor::NavAgent>();
}

/// A template as the shop builds it but for one part its component needs.
struct MissingPart {
    const char* name;
    Parts parts;
    /// Frames run after the copy is made: the check is in Awake (0) or Start (1).
    int frames;
    const char* line;
};

// The two Helper rows differ in the part left out: the first has legs but no hands, the second has
// hands and an AvoidanceAgent but no NavAgent.
const MissingPart kMissingParts[] = {
    {"Customer",
     [](engine::GameObject& root) {
         root.AddComponent<engine::Animator>();
         root.AddComponent<nav::AvoidanceAgent>();
         root.AddComponent<shopfloor::CustumerAI>();
     },
     0, "CUSTOMERS: Customer has no NavAgent and cannot walk"},
    {"Helper",
     [](engine::GameObject& root) {
         Legs(root);
         root.AddComponent<shopfloor::StaffMember>();
     },
     0, "STAFF: Helper has no PickManager and cannot carry"},
    {"Helper",
     [](engine::GameObject& root) {
         Hands(root);
         root.AddComponent<nav::AvoidanceAgent>();
         root.AddComponent<shopfloor::StaffMember>();
     },
     0, "STAFF: Helper has no NavAgent and cannot walk"},
    {"Walker", [](engine::GameObject& root) { root.AddComponent<shopfloor::NavAgent>(); }, 0,
     "NAV: Walker has no AvoidanceAgent and cannot walk"},
    {"Player",
     [](engine::GameObject& root) {
         root.AddComponent<engine::Animator>();
         Hands(root);
         root.AddComponent<shopfloor::PlayerController>();
     },
     0, "PLAYER: Player has no Rigidbody and cannot move"},
    {"Player", [](engine::GameObject& root) { root.AddComponent<shopfloor::shop::CarrySounds>(); },
     1, "AUDIO: Player has no PickManager and plays no carry sounds"},
    {"Guide",
     [](engine::GameObject& root) { root.AddComponent<shopfloor::shop::TutorialProgress>(); }, 1,
     "TUTORIAL: Guide has no LearnManager and shows no steps"},
};

class RequiredPartsTest : public testing_support::SceneFixture,
                          public ::testing::WithParamInterface<MissingPart> {
protected:
    // The threadsafe style starts the test program anew for the child and runs the test from its
    // beginning there, rather than going on from a bare fork, which could hang on locks held by
    // other threads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    void MakeAndRun(const MissingPart& missing) {
        // Making the copy is enough for checks in Awake, so rows with 0 frames step none.
        ASSERT_NE(scene.Instantiate(engine::Prefab(missing.name, missing.parts)), nullptr);
        StepFrames(missing.frames);
    }
};

// A template that leaves out a part its own component needs is the
// programmer's mistake: the debug build stops right after saying which.
// A release build says it once and plays on without it.
TEST_P(RequiredPartsTest, ATemplateWithoutAPartItsComponentNeedsNamesTheObjectAndThePart) {
    const MissingPart& missing = GetParam();
#ifdef NDEBUG
    MakeAndRun(missing);
    // A warning repeated on later frames would push the count past 1 here.
    StepFrames(120);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, missing.line), 1);
#else
    // The dying copy of the test logs to stderr too, where the death is read.
    EXPECT_DEATH(
        {
            spdlog::default_logger()->sinks().push_back(
                std::make_shared<spdlog::sinks::stderr_sink_mt>());
            MakeAndRun(missing);
        },
        std::string(missing.line) + "\n.*ASSERT: .*lacks a part it cannot work without");
#endif
}

INSTANTIATE_TEST_SUITE_P(EveryRequiredPart, RequiredPartsTest, ::testing::ValuesIn(kMissingParts),
                         [](const ::testing::TestParamInfo<MissingPart>& info) {
                             // Names must be unique within the suite, and Helper and Player each
                             // occur twice in the table; the index makes them Helper1 and Helper2,
                             // Player4 and Player5.
                             return std::string(info.param.name) + std::to_string(info.index);
                         });

class ShopPartsTest : public testing_support::SceneFixture {};

TEST_F(ShopPartsTest, TheShopsOwnFiguresHaveEveryPartTheirComponentsNeed) {
    shopfloor::shop::BuildShopScene(scene);
    scene.Instantiate(shopfloor::shop::StaffMember());
    for (int look = 1; look <= 8; ++look)
        scene.Instantiate(scene.resources.Load("Customers/顾客_prefab " + std::to_string(look)));
    // Stepping frames lets the checks made in Start run as well as those in Awake.
    StepFrames(2);
    // Each expected line in kMissingParts contains these words, so searching for them catches any
    // of those complaints.
    for (const engine::LogLine& line : log.lines())
        EXPECT_EQ(line.text.find(" has no "), std::string::npos) << line.text;
}

}  // namespace
