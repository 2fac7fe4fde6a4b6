/*
 * Plays tweens frame by frame in a test scene and checks the values they write, the frame in which
 * callbacks run and what stops them. A frame is 1/120 second, so 0.1 s is twelve frames, and many
 * tests count on hitting an exact frame. A tween reads its starting value when it first advances,
 * not when it is made. Tweens advance after the Update calls of a frame, and completions follow
 * the value updates. Finished tweens and destroyed objects are freed, so tests watch them through
 * a handle or Ref.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "SceneFixture.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {
namespace {

constexpr float kNear = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kNear);
    EXPECT_NEAR(actual.y, expected.y, kNear);
    EXPECT_NEAR(actual.z, expected.z, kNear);
}

/// Runs a test's call in its Update, to create or destroy things in the middle of a frame.
class RunInUpdate : public Component {
public:
    // Empty means do nothing, so a call can run just once by clearing itself.
    std::function<void()> call;
    void Update() override {
        if (call)
            call();
    }
};

class TweenTest : public testing_support::SceneFixture {
protected:
    GameObject& Box(const glm::vec3& localPosition = glm::vec3(0)) {
        GameObject& box = scene.CreateObject("box");
        box.transform().SetLocalPosition(localPosition);
        return box;
    }

    // Base classes are built before members, so the scene already exists when this reference is
    // taken.
    TweenSystem& tweens = scene.System<TweenSystem>();
};

// ---- values and ends ----

TEST_F(TweenTest, ReadsStartAtFirstAdvanceAndLandsExactlyOnTarget) {
    GameObject& box = Box({1, 2, 3});
    tweens.LocalMove(box, {0, 1.5f, 0}, 0.1f).SetEase(Ease::Linear);
    // Moved after the tween was made but before it first advanced: this is its start.
    box.transform().SetLocalPosition({4, 0, 0});

    // Six of the twelve frames is half way from (4, 0, 0) to (0, 1.5, 0). A start taken when the
    // tween was made would give (0.5, 1.75, 1.5).
    StepFrames(6);
    ExpectNear(box.transform().localPosition(), {2, 0.75f, 0});
    StepFrames(6);
    EXPECT_EQ(box.transform().localPosition(), glm::vec3(0, 1.5f, 0));
}

TEST_F(TweenTest, FloatTweenEndsOnExactlyOneAndCompletesOnce) {
    GameObject& bundle = Box();
    std::vector<float> values;
    int completions = 0;
    tweens.Float(bundle, 0, 1, 0.1f, [&](float v) { values.push_back(v); })
        .SetEase(Ease::Linear)
        .OnComplete([&] { ++completions; });

    StepSeconds(0.5f);
    // Sixty frames pass but the tween lasts twelve, and its callback must stay silent after the
    // end. values[5] belongs to the sixth frame, 6/12.
    ASSERT_EQ(values.size(), 12u);
    EXPECT_NEAR(values[5], 0.5f, kNear);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

/// One tween kind: where its target starts, the tween (linear, 0.2 s), what
/// to read, and the reading at half time and at the end.
struct KindCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(Transform&)> place;
    std::function<Tween&(TweenSystem&, GameObject&)> start;
    std::function<glm::vec3(const Transform&)> read;
    glm::vec3 half;
    glm::vec3 end;
    /// Someone else's change after the half-time reading, if any.
    std::function<void(Transform&)> meddle = nullptr;
};

class TweenKindTest : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TweenKindTest, MovesFromStartToTarget) {
    const KindCase& kind = GetParam();
    GameObject& box = Box();
    kind.place(box.transform());
    kind.start(tweens, box).SetEase(Ease::Linear);

    StepSeconds(0.1f);
    ExpectNear(kind.read(box.transform()), kind.half);
    if (kind.meddle)
        kind.meddle(box.transform());
    StepSeconds(0.1f);
    ExpectNear(kind.read(box.transform()), kind.end);
}

glm::vec3 WorldPosition(const Transform& t) {
    return t.position();
}
glm::vec3 LocalPosition(const Transform& t) {
    return t.localPosition();
}
glm::vec3 LocalScale(const Transform& t) {
    return t.localScale();
}
// Turns are compared by where they point, so angles that differ by a whole turn count as equal.
glm::vec3 Forward(const Transform& t) {
    return t.forward();
}
// Unit vector on the ground plane: 0 is +z and 90 is +x.
glm::vec3 Heading(float degrees) {
    return {std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees))};
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenKindTest,
    ::testing::Values(
        KindCase{"WorldMoveUnderScaledParent",
                 [](Transform& t) {
                     GameObject& parent = t.gameObject().scene().CreateObject("canvas");
                     parent.transform().SetLocalPosition({10, 0, 0});
                     parent.transform().SetLocalScale(glm::vec3(2));
                     // Passing false keeps the local position at zero, so the box starts at world
                     // (10, 0, 0) and passes (15, 2, 0). With the world placement kept it would
                     // start at the origin and pass (10, 2, 0).
                     t.SetParent(&parent.transform(), false);
                 },
                 [](TweenSystem& s, GameObject& o) -> Tween& {
                     return s.Move(o, {20, 4, 0}, 0.2f);
                 },
                 WorldPosition,
                 {15, 2, 0},
                 {20, 4, 0}},
        KindCase{"LocalMove",
                 [](Transform& t) {
                     t.SetLocalPosition({1, 1, 1});
                 },
                 [](TweenSystem& s, GameObject& o) -> Tween& {
                     return s.LocalMove(o, {3, 1, -1}, 0.2f);
                 },
                 LocalPosition,
                 {2, 1, 0},
                 {3, 1, -1}},
        KindCase{
            "LocalMoveXLeavesYAndZFree",
            [](Transform& t) {
                // x goes from 1 to -200 and passes -99.5. After that reading y is raised by 5 from
                // outside; the 7 at the end shows that the tween writes x alone, where one writing
                // the whole vector would put y back to 2.
                t.SetLocalPosition({1, 2, 3});
            },
            [](TweenSystem& s, GameObject& o) -> Tween& { return s.LocalMoveX(o, -200, 0.2f); },
            LocalPosition,
            {-99.5f, 2, 3},
            {-200, 7, 3},
            [](Transform& t) { t.SetLocalPosition(t.localPosition() + glm::vec3(0, 5, 0)); }},
        KindCase{"UniformScale", [](Transform&) {},
                 [](TweenSystem& s, GameObject& o) -> Tween& { return s.Scale(o, 0.26f, 0.2f); },
                 LocalScale, glm::vec3(0.63f), glm::vec3(0.26f)},
        KindCase{"VectorScale",
                 [](Transform&) {},
                 [](TweenSystem& s, GameObject& o) -> Tween& {
                     return s.Scale(o, glm::vec3(2, 3, 4), 0.2f);
                 },
                 LocalScale,
                 {1.5f, 2, 2.5f},
                 {2, 3, 4}},
        KindCase{"VectorValue",
                 [](Transform&) {},
                 [](TweenSystem& s, GameObject& o) -> Tween& {
                     // The callback outlives this function call, so it holds its own copy of the
                     // Ref.
                     Ref<GameObject> ref(o);
                     return s.Vector(o, {0, 0, 0}, {2, 4, 6}, 0.2f, [ref](const glm::vec3& v) {
                         ref->transform().SetLocalPosition(v);
                     });
                 },
                 LocalPosition,
                 {1, 2, 3},
                 {2, 4, 6}},
        // From heading 350 to heading 10 the short way passes heading 0, not 180.
        KindCase{"LocalRotateTurnsTheShortWay",
                 [](Transform& t) {
                     t.SetLocalEulerAngles({0, 350, 0});
                 },
                 [](TweenSystem& s, GameObject& o) -> Tween& {
                     return s.LocalRotate(o, {0, 10, 0}, 0.2f);
                 },
                 Forward, Heading(0), Heading(10)},
        KindCase{"LookAtTurnsSideways", [](Transform&) {},
                 [](TweenSystem& s, GameObject& o) -> Tween& {
                     return s.LookAt(o, {5, 0, 0}, 0.2f);
                 },
                 Forward, Heading(45), Heading(90)},
        // No axis is locked: the figure also tilts up towards a raised point.
        KindCase{"LookAtTiltsUpward",
                 [](Transform& t) {
                     // From here the target (0, 6, 5) lies five up and five ahead, a tilt of 45
                     // degrees, so half time shows 22.5.
                     t.SetLocalPosition({0, 1, 0});
                 },
                 [](TweenSystem& s, GameObject& o) -> Tween& {
                     return s.LookAt(o, {0, 6, 5}, 0.2f);
                 },
                 Forward,
                 {0, std::sin(glm::radians(22.5f)), std::cos(glm::radians(22.5f))},
                 {0, std::sqrt(0.5f), std::sqrt(0.5f)}}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// ---- eases ----

struct EaseCase {
    Ease ease;
    // Fraction of the duration. Times 120 it should come to a whole number of frames, as 1/3 gives
    // 40, or no frame falls on that point.
    float t;
    float expected;
};

class TweenEaseTest : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(TweenEaseTest, ShapesProgressOfTweensAndSequences) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f);

    // A one-second tween at 120 frames a second reads the ease at whole frames.
    GameObject& box = Box();
    // Lies outside the 0 to 1 of the eases, so a callback that never ran can't pass for a result.
    float value = -1;
    tweens.Float(box, 0, 1, 1.0f, [&](float v) { value = v; }).SetEase(c.ease);
    // The same ease on a sequence's timeline moves a linear tween inside it alike.
    GameObject& other = Box();
    // The inner tween is linear so that the sequence's ease alone shapes the movement; with an
    // ease on both, one would be applied on top of the other.
    tweens.NewSequence()
        .Append(tweens.LocalMoveX(other, 1, 1.0f).SetEase(Ease::Linear))
        .SetEase(c.ease);

    // Rounded, because a float product such as 1/3 × 120 may come out just under 40 and a plain
    // cast would then drop a frame.
    StepFrames(static_cast<int>(std::lround(c.t * 120)));
    EXPECT_NEAR(value, c.expected, kNear);
    EXPECT_NEAR(other.transform().localPosition().x, c.expected, kNear);
}

// Default is 1 - (1 - t)², so 0.25 gives 1 - 0.5625 = 0.4375. OutSine is sin(t × 90°), which is
// sin 30° at a third. InOutSine is (1 - cos(t × 180°)) / 2.
INSTANTIATE_TEST_SUITE_P(Points, TweenEaseTest,
                         ::testing::Values(EaseCase{Ease::Default, 0.25f, 0.4375f},
                                           EaseCase{Ease::Default, 0.5f, 0.75f},
                                           EaseCase{Ease::Linear, 0.3f, 0.3f},
                                           EaseCase{Ease::OutSine, 1 / 3.0f, 0.5f},
                                           EaseCase{Ease::OutSine, 0.5f, 0.70710678f},
                                           EaseCase{Ease::InOutSine, 0.25f, 0.14644661f},
                                           EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                                           EaseCase{Ease::InOutSine, 0.75f, 0.85355339f}));

TEST(TweenEase, EveryEaseStartsAtZeroEndsAtOneAndClampsOutside) {
    for (Ease ease : {Ease::Default, Ease::Linear, Ease::OutSine, Ease::InOutSine}) {
        SCOPED_TRACE(static_cast<int>(ease));
        // The ends are compared exactly, as an ease that stopped just short of 1 could leave a
        // tween beside its target.
        EXPECT_EQ(Evaluate(ease, 0), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    }
}

// ---- when tweens advance ----

TEST_F(TweenTest, TweenMadeDuringAFrameFirstAdvancesInTheNextWithItsDelta) {
    GameObject& maker = Box();
    std::vector<float> values;
    auto& run = maker.AddComponent<RunInUpdate>();
    run.call = [&] {
        tweens.Float(maker, 0, 1, 0.1f, [&](float v) { values.push_back(v); })
            .SetEase(Ease::Linear);
        // Clears itself so that only one tween is made. This has to come last, since it destroys
        // the lambda and with it the captures used above.
        run.call = nullptr;
    };

    // The tween is made before this frame's tweens advance, yet it must wait. The next frame then
    // counts one full delta: (1/120) / 0.1 = 0.083.
    StepFrames(1);
    EXPECT_TRUE(values.empty());
    StepFrames(1);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], kDt / 0.1f, kNear);
}

TEST_F(TweenTest, ZeroDurationEndsAtFirstAdvanceAndATweenMadeInItsCallbackWaitsAFrame) {
    GameObject& box = Box();
    std::vector<int> seenInFrame;
    // Completes in frame 1. The tween made in that callback has zero duration too but first runs
    // in frame 2, and the third frame shows that neither repeats.
    tweens.Scale(box, 2.0f, 0).OnComplete([&] {
        seenInFrame.push_back(scene.time.frameCount);
        tweens.Float(box, 0, 1, 0, [&](float) { seenInFrame.push_back(scene.time.frameCount); });
    });

    StepFrames(1);
    EXPECT_EQ(box.transform().localScale(), glm::vec3(2));
    StepFrames(2);
    EXPECT_EQ(seenInFrame, (std::vector<int>{1, 2}));
}

TEST_F(TweenTest, UpdateCallbacksOfAFrameRunBeforeItsCompletions) {
    GameObject& box = Box();
    std::vector<std::string> journal;
    // Copies the label into the returned callback, since the parameter is gone by the time it
    // runs; the journal is shared by reference.
    auto note = [&](std::string what) { return [&journal, what] { journal.push_back(what); }; };
    tweens.Float(box, 0, 1, 0.1f, nullptr)
        .OnUpdate(note("A.update"))
        .OnComplete(note("A.complete"));
    tweens.Float(box, 0, 1, 1.0f, nullptr).OnUpdate(note("B.update"));
    tweens.NewSequence().Append(
        tweens.Scale(box, 2.0f, 0.1f).OnUpdate(note("C.update")).OnComplete(note("C.complete")));

    // A and C last twelve frames, so eleven are run and forgotten and the twelfth is examined
    // alone. C's update has to come before A's completion even though C sits in a sequence made
    // later.
    StepFrames(11);
    journal.clear();
    StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.update", "B.update", "C.update", "A.complete",
                                                 "C.complete"}));
}

// ---- absent targets ----

TEST_F(TweenTest, DestroyedTargetIsNeverTouchedAgainAndGetsNoCallbacks) {
    GameObject& box = Box();
    int updates = 0;
    int completions = 0;
    tweens.Move(box, {10, 0, 0}, 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completions;
    });

    StepFrames(3);
    scene.Destroy(box);
    StepSeconds(1);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, TargetDestroyedBeforeFirstAdvanceOrEarlierInTheFrameIsSkipped) {
    GameObject& gone = Box();
    GameObject& late = Box();
    int values = 0;
    tweens.Float(gone, 0, 1, 0.2f, [&](float) { ++values; });
    tweens.Float(late, 0, 1, 0.2f, [&](float) { ++values; });
    scene.Destroy(gone);

    // Update runs before the tweens of the same frame.
    GameObject& killer = Box();
    // Destroys late in the Update of frame 3, so only frames 1 and 2 deliver a value; gone
    // delivers none.
    killer.AddComponent<RunInUpdate>().call = [&, ref = Ref<GameObject>(late)] {
        if (scene.time.frameCount == 3 && ref)
            scene.Destroy(*ref);
    };
    StepSeconds(0.5f);
    EXPECT_EQ(values, 2);
}

TEST_F(TweenTest, TargetRemovedByAnEarlierCompletionOfTheSameFrameGetsNoCompletion) {
    GameObject& first = Box();
    GameObject& second = Box();
    bool secondCompleted = false;
    // Both tweens end in frame 12. This completion runs first and removes the second target while
    // that target's own completion is still due.
    tweens.Scale(first, 2.0f, 0.1f).OnComplete([&, ref = Ref<GameObject>(second)] {
        if (ref)
            scene.Destroy(*ref);
    });
    tweens.Scale(second, 2.0f, 0.1f).OnComplete([&] { secondCompleted = true; });

    StepSeconds(0.2f);
    EXPECT_FALSE(secondCompleted);
}

// ---- sequences ----

TEST_F(TweenTest, AppendedTweensRunOneAfterAnotherFromWhereTheFirstLeft) {
    GameObject& desk = Box();
    // The second scale reads its start when its turn comes, so it goes from 1.1 down to 1.0
    // although the scale was 0 when it was made.
    desk.transform().SetLocalScale(glm::vec3(0));
    int completions = 0;
    auto& pop = tweens.NewSequence();
    pop.Append(tweens.Scale(desk, 1.1f, 0.2f))
        .Append(tweens.Scale(desk, 1.0f, 0.2f))
        .OnComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(pop.duration(), 0.4f);
    // The sequence behind pop is freed once it completes, so its end has to be checked through a
    // handle.
    TweenHandle handle = pop;

    StepSeconds(0.1f);
    EXPECT_NEAR(desk.transform().localScale().x, 0.825f, kNear);  // 1.1 × out-quad(0.5)
    StepSeconds(0.2f);
    EXPECT_NEAR(desk.transform().localScale().x, 1.025f, kNear);  // 1.1 → 1.0 at out-quad(0.5)
    EXPECT_EQ(completions, 0);
    StepSeconds(0.1f);
    EXPECT_EQ(desk.transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.IsActive());
}

TEST_F(TweenTest, SequenceEaseReshapesTheTimelineOfInsertedTweensAndCallbacks) {
    GameObject& icon = Box();
    int firstDone = 0;
    int marks = 0;
    auto& flight = tweens.NewSequence();
    flight.Insert(
        0, tweens.Move(icon, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++firstDone; }));
    flight.Insert(1, tweens.Move(icon, {20, 0, 0}, 1).SetEase(Ease::InOutSine));
    // InsertCallback returns the sequence, so this ease applies to the whole timeline and not to
    // the last tween.
    flight.InsertCallback(1.5f, [&] { ++marks; }).SetEase(Ease::OutSine);
    EXPECT_FLOAT_EQ(flight.duration(), 2);

    // Timeline position at elapsed e: 2 × sin(e / 2 × 90°).
    StepSeconds(0.5f);
    EXPECT_NEAR(icon.transform().position().x, 7.6536686f, kNear);  // 10 × 2 sin(22.5°)
    // 2 × sin(e × 45°) reaches 1 at e = 2/3 s, which is frame 80; the checks at frames 78 and 82
    // stand on either side.
    StepFrames(18);  // 0.65 s: the timeline is short of 1
    EXPECT_EQ(firstDone, 0);
    StepFrames(4);  // 0.683 s: past 1
    EXPECT_EQ(firstDone, 1);
    StepFrames(38);  // 1.0 s: timeline √2; the second tween started at 10
    EXPECT_NEAR(icon.transform().position().x, 13.668723f, kNear);  // 10 + 10 in-out-sine(√2 − 1)
    // The timeline reaches 1.5 at about 1.08 s, between frames 129 and 130; the checks sit at
    // frames 128 and 131.
    StepFrames(8);  // 1.067 s: timeline short of 1.5
    EXPECT_EQ(marks, 0);
    StepFrames(3);  // 1.092 s: past 1.5
    EXPECT_EQ(marks, 1);
    StepSeconds(1);
    EXPECT_EQ(icon.transform().position().x, 20.0f);
    EXPECT_EQ(marks, 1);
}

TEST_F(TweenTest, NestedTweensKeepTheirCompletionsAndAnAbsentOneIsSkipped) {
    const glm::vec3 target{0, 10, 0};
    // Each icon scatters for its own time and then flies for 0.2 s, so arrivals are due at 0.4,
    // 0.6 and 0.5 s.
    const float scatter[] = {0.2f, 0.4f, 0.3f};
    std::vector<Ref<GameObject>> icons;
    int arrivals = 0;
    int finished = 0;
    auto& burst = tweens.NewSequence();
    for (int i = 0; i < 3; ++i) {
        GameObject& icon = Box();
        icons.emplace_back(icon);
        burst.Insert(0, tweens.Move(icon, {i + 1.0f, 0, 0}, scatter[i]).SetEase(Ease::Linear));
        burst.Insert(scatter[i], tweens.Move(icon, target, 0.2f)
                                     .SetEase(Ease::Linear)
                                     .OnComplete([&, ref = icons.back()] {
                                         ++arrivals;
                                         scene.Destroy(*ref);
                                     }));
    }
    // Lands at the end of the timeline, 0.6 s. The second icon's tweens set that length, and it
    // holds even though the icon is destroyed on the way.
    burst.AppendCallback([&] { ++finished; });

    StepSeconds(0.1f);
    scene.Destroy(*icons[1]);
    StepSeconds(0.2f);
    // The first icon flies from where its scatter ended.
    ExpectNear(icons[0]->transform().position(), {0.5f, 5, 0});
    // At 0.45 s the first icon has arrived and been destroyed, while the third still has 0.05 s to
    // fly.
    StepSeconds(0.15f);
    EXPECT_FALSE(icons[0]);
    EXPECT_TRUE(icons[2]);
    EXPECT_EQ(finished, 0);
    StepSeconds(0.15f);
    EXPECT_FALSE(icons[2]);
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, SequenceOfOnlyACallbackRunsItAtItsFirstUpdate) {
    int calls = 0;
    int completions = 0;
    tweens.NewSequence().AppendCallback([&] { ++calls; }).OnComplete([&] { ++completions; });

    StepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completions, 1);
    StepFrames(3);
    EXPECT_EQ(calls, 1);
}

// ---- kill ----

TEST_F(TweenTest, KilledTweenStopsWhereItIsWithoutCompleting) {
    GameObject& box = Box();
    int completions = 0;
    TweenHandle handle = tweens.LocalMove(box, {10, 0, 0}, 1).OnComplete([&] { ++completions; });
    StepFrames(10);
    const glm::vec3 stoppedAt = box.transform().localPosition();
    EXPECT_TRUE(handle.IsActive());

    handle.Kill();
    // Runs past the time at which the tween would have ended, so a late completion would show.
    StepSeconds(1.5f);
    EXPECT_EQ(box.transform().localPosition(), stoppedAt);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(handle.IsActive());
    handle.Kill();  // a handle to a freed tween is harmless
}

TEST_F(TweenTest, TweenKilledInItsOwnUpdateCallbackDoesNotComplete) {
    GameObject& box = Box();
    int updates = 0;
    int completions = 0;
    // Declared before the tween because the callback captures it by reference. It is filled in
    // once the chain returns, which is before the first frame and so before the first update.
    TweenHandle handle;
    handle = tweens.Scale(box, 3.0f, 0.1f)
                 .OnUpdate([&] {
                     if (++updates == 3)
                         handle.Kill();
                 })
                 .OnComplete([&] { ++completions; });

    StepSeconds(0.5f);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillingASequenceStopsItsTweensAndKillingOneNestedTweenDoesNot) {
    GameObject& a = Box();
    GameObject& b = Box();
    auto& stopped = tweens.NewSequence();
    Tween& stoppedMove = tweens.LocalMove(a, {10, 0, 0}, 1);
    // Stays valid when the tween joins the sequence, and so can show that killing the sequence
    // ends the nested tween at once, without a frame in between.
    TweenHandle nestedInStopped = stoppedMove;
    stopped.Append(stoppedMove);
    TweenHandle stoppedHandle = stopped;

    int completions = 0;
    auto& goesOn = tweens.NewSequence();
    Tween& skippedScale = tweens.Scale(a, 5.0f, 0.5f);
    TweenHandle skipped = skippedScale;
    // Both scales start at 0 on the timeline. With a's killed, the sequence still has to play b's
    // and complete.
    goesOn.Insert(0, skippedScale).Insert(0, tweens.Scale(b, 2.0f, 0.5f)).OnComplete([&] {
        ++completions;
    });
    StepFrames(5);

    stoppedHandle.Kill();
    skipped.Kill();
    EXPECT_FALSE(nestedInStopped.IsActive());
    const glm::vec3 aPosition = a.transform().localPosition();
    const glm::vec3 aScale = a.transform().localScale();
    StepSeconds(1);
    EXPECT_EQ(a.transform().localPosition(), aPosition);
    EXPECT_EQ(a.transform().localScale(), aScale);
    EXPECT_EQ(b.transform().localScale(), glm::vec3(2));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillTweensOfReachesIntoSequencesAndSparesOtherTargets) {
    GameObject& zone = Box();
    GameObject& other = Box();
    int sequenceDone = 0;
    // One tween of zone runs alone and one inside a sequence, and both have to stop. The sequence
    // still completes, because the scale of other plays on to its end.
    tweens.LocalMove(zone, {5, 0, 0}, 1);
    auto& both = tweens.NewSequence();
    both.Insert(0, tweens.Scale(zone, 3.0f, 1))
        .Insert(0, tweens.Scale(other, 3.0f, 1))
        .OnComplete([&] { ++sequenceDone; });
    StepFrames(10);
    const glm::vec3 position = zone.transform().localPosition();
    const glm::vec3 scale = zone.transform().localScale();

    tweens.KillTweensOf(zone);
    StepSeconds(1);
    EXPECT_EQ(zone.transform().localPosition(), position);
    EXPECT_EQ(zone.transform().localScale(), scale);
    EXPECT_EQ(other.transform().localScale(), glm::vec3(3));
    EXPECT_EQ(sequenceDone, 1);
}

// ---- bad input ----

TEST_F(TweenTest, TweenThatAlreadyRunsCannotJoinASequence) {
    GameObject& box = Box();
    Tween& running = tweens.Scale(box, 2.0f, 1);
    TweenHandle runningHandle = running;
    // One frame is enough to count as started. After the refusal the tween keeps its own schedule
    // and finishes alone, while the sequence stays at duration 0.
    StepFrames(1);

    auto& sequence = tweens.NewSequence();
    sequence.Append(running);
    EXPECT_EQ(
        log.Count(LogLevel::Error,
                  "TWEEN: only a tween that has not started and is in no sequence can join one"),
        1);
    EXPECT_EQ(sequence.duration(), 0.0f);
    StepSeconds(1);
    EXPECT_EQ(box.transform().localScale(), glm::vec3(2));
    EXPECT_FALSE(runningHandle.IsActive());
}

TEST_F(TweenTest, SequenceThatStartedTakesNoMoreTweens) {
    GameObject& box = Box();
    auto& sequence = tweens.NewSequence();
    sequence.Append(tweens.Scale(box, 2.0f, 1));
    StepFrames(1);

    Tween& late = tweens.LocalMove(box, {1, 0, 0}, 0.1f);
    // Append still returns the sequence after refusing, so the chained callback is tried as well
    // and logs its own error.
    sequence.Append(late).AppendCallback([] {});
    EXPECT_EQ(
        log.Count(LogLevel::Error, "TWEEN: a sequence takes tweens only before it starts playing"),
        1);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "TWEEN: a sequence takes callbacks only before it starts playing"),
              1);
    EXPECT_FLOAT_EQ(sequence.duration(), 1);
    // The refused tween still plays on its own.
    StepSeconds(0.2f);
    EXPECT_EQ(box.transform().localPosition(), glm::vec3(1, 0, 0));
}

TEST_F(TweenTest, NegativeDurationCountsAsZero) {
    GameObject& box = Box();
    // Taken as 0, the tween ends at its first advance, so a single frame is enough to reach 4
    // exactly.
    tweens.Scale(box, 4.0f, -1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TWEEN: duration -1 is not a length of time; using 0"),
              1);
    StepFrames(1);
    EXPECT_EQ(box.transform().localScale(), glm::vec3(4));
}

}  // namespace
}  // namespace engine
