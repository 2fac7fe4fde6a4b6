/*
 * Checks a seeded random generator for repeatability, range limits and even spread. Draws mixes
 * integer, float and sphere draws from one generator, so two sequences match only if the
 * generator's state advances alike through each kind. The other tests sample one kind of draw many
 * times from a fixed seed, which makes their statistical bounds give the same result on each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Random.h"
#include "engine/Scene.h"

namespace engine {
namespace {

/// A mixed run of draws, as a game frame makes them.
std::vector<float> Draws(Random& random, int count) {
    // Each round adds five floats, so 500 rounds give 2500 values to compare.
    std::vector<float> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(static_cast<float>(random.Int(0, 179)));
        draws.push_back(random.Float(-5, 5));
        const glm::vec3 p = random.InsideUnitSphere();
        draws.insert(draws.end(), {p.x, p.y, p.z});
    }
    return draws;
}

TEST(RandomTest, SameSeedReplaysTheSameDraws) {
    Random first(7);
    Random second(7);
    Random other(8);
    const std::vector<float> replay = Draws(first, 500);
    EXPECT_EQ(Draws(second, 500), replay);
    EXPECT_NE(Draws(other, 500), replay);

    // The generator is 500 rounds along by now; seeding must discard that progress completely.
    first.Seed(7);
    EXPECT_EQ(Draws(first, 500), replay);

    Scene a(99);
    Scene b(99);
    EXPECT_EQ(Draws(a.random, 100), Draws(b.random, 100));
}

TEST(RandomTest, IntDrawsEveryValueOfTheRangeWithBothEndsIncluded) {
    Random random(12345);
    std::vector<int> seen(180, 0);
    for (int i = 0; i < 36000; ++i) {
        const int value = random.Int(0, 179);
        // A failed ASSERT leaves the test, so a value out of range never indexes `seen`.
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 179);
        ++seen[static_cast<std::size_t>(value)];
    }
    // 200 draws expected per value: none is missing or far off.
    for (int count : seen) {
        // The standard deviation of a count is about 14, so a margin of 80 is more than five of
        // them.
        EXPECT_GT(count, 120);
        EXPECT_LT(count, 280);
    }
}

TEST(RandomTest, IntOfANarrowOrReversedRangeGivesItsLowEnd) {
    Random random(3);
    EXPECT_EQ(random.Int(5, 5), 5);
    // The low end means the first argument, even when it is the larger one.
    EXPECT_EQ(random.Int(9, 3), 9);
    bool low = false, high = false;
    for (int i = 0; i < 1000; ++i) {
        const int value = random.Int(-1, 1);
        ASSERT_GE(value, -1);
        ASSERT_LE(value, 1);
        low |= value == -1;
        high |= value == 1;
    }
    EXPECT_TRUE(low && high);
    // This range holds 2^32 values, a count that fits neither an int nor a 32-bit unsigned.
    const int wide = random.Int(INT_MIN, INT_MAX);
    EXPECT_GE(wide, INT_MIN);
}

TEST(RandomTest, FloatReachesBothEndsExactly) {
    Random random(12345);
    bool low = false, high = false;
    // Each end is one value in 2^24.
    for (int i = 0; i < 100'000'000 && !(low && high); ++i) {
        const float value = random.Float(-2, 3);
        ASSERT_GE(value, -2.0f);
        ASSERT_LE(value, 3.0f);
        low |= value == -2.0f;
        high |= value == 3.0f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
    EXPECT_EQ(random.Float(2, 2), 2.0f);
}

TEST(RandomTest, InsideUnitSphereFillsTheBallOfRadiusOne) {
    Random random(12345);
    glm::vec3 sum(0);
    int nearTheSurface = 0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 p = random.InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f);
        sum += p;
        if (glm::length(p) > 0.9f)
            ++nearTheSurface;
    }
    // An even spread cancels out: the mean of 20000 points typically lies within about 0.01 of the
    // centre.
    EXPECT_LT(glm::length(sum / static_cast<float>(count)), 0.03f);
    // The outer shell holds 1 - 0.9^3 = 27% of the ball's volume.
    EXPECT_NEAR(nearTheSurface / static_cast<float>(count), 0.271f, 0.02f);
}

}  // namespace
}  // namespace engine
