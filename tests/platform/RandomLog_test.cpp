// The uniform source and the debug log.
#include <cmath>
#include <set>

#include "EngineTestSupport.h"

namespace qvtest {
namespace {

using ::testing::ElementsAre;

TEST(RandomTest, SameSeedSameSequenceAndGeneratorsAreIndependent) {
    qv::Random a(42), b(42), other(43);
    std::vector<uint32_t> sa, sb, so;
    for (int i = 0; i < 100; ++i) {
        // a and other draw in turn, while b draws alone later; state shared between generators
        // would make sa and sb differ.
        sa.push_back(a.NextU32());
        so.push_back(other.NextU32());
    }
    // Drawing from one generator does not move another.
    for (int i = 0; i < 100; ++i) sb.push_back(b.NextU32());
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, so);
    // Seeding again goes back to the first number, even after 100 draws.
    a.Seed(42);
    EXPECT_EQ(a.NextU32(), sa[0]);
}

TEST(RandomTest, TheEngineSourceIsSeedable) {
    qv::Engine e1;
    e1.random().Seed(7);
    // Float arguments pick the overload that may return its upper end; the integer one leaves it
    // out.
    float first = e1.random().Range(0.0f, 100.0f);
    e1.random().Seed(7);
    EXPECT_EQ(e1.random().Range(0.0f, 100.0f), first);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    // A range two floats wide: both ends come out, nothing else.
    qv::Random r(3);
    // nextafter gives the very next float above 1, so nothing lies between lo and hi, and an
    // excluded upper end would leave hi out of the set.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(r.Range(lo, hi));
    EXPECT_EQ(seen, (std::set<float>{lo, hi}));
    // A range of one value.
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, FloatRangeNeverLeavesItsEnds) {
    qv::Random r(5);
    // Rounding can push a scaled draw past an end. Near 1e6 floats lie 0.0625 apart, so the last
    // range has just nine values.
    const std::vector<std::pair<float, float>> ranges{
        {0.1f, 0.7f}, {-3.3f, 1e-7f}, {-1, 1}, {1e6f, 1e6f + 0.5f}};
    for (auto [lo, hi] : ranges)
        for (int i = 0; i < 20000; ++i) {
            float v = r.Range(lo, hi);
            // An ASSERT ends the test at the first bad value instead of reporting thousands.
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    for (int i = 0; i < 20000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, IntegerRangeExcludesTheTopUnlessAskedAndCoversTheRest) {
    qv::Random r(9);
    std::set<int> excl, incl;
    for (int i = 0; i < 2000; ++i) {
        excl.insert(r.Range(-2, 3));
        incl.insert(r.RangeInclusive(-2, 3));
    }
    EXPECT_EQ(excl, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(incl, (std::set<int>{-2, -1, 0, 1, 2, 3}));
    // Equal ends make an empty range for the exclusive form, which returns that end rather than
    // failing.
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(0, 1), 0);
    EXPECT_EQ(r.RangeInclusive(6, 6), 6);
}

TEST(RandomTest, IntegerRangeIsRoughlyUniform) {
    // The fixed seed makes the counts repeatable. The standard deviation of one count is about 87,
    // the root of 40000 x 1/4 x 3/4, so 600 is a wide margin.
    qv::Random r(11);
    std::array<int, 4> counts{};
    for (int i = 0; i < 40000; ++i) ++counts[static_cast<std::size_t>(r.Range(0, 4))];
    for (int c : counts) EXPECT_NEAR(c, 10000, 600);
}

TEST(RandomTest, InsideUnitSphereAndCircle) {
    qv::Random r(13);
    // Points must come from both halves along z, which a flat disc would not give.
    bool negZ = false, posZ = false;
    // Sums the distances for the mean: points on the surface alone would give 1 and an evenly
    // drawn radius 0.5, so 0.75 rules out both.
    double sum = 0;
    for (int i = 0; i < 5000; ++i) {
        qv::Vec3 p = r.InsideUnitSphere();
        ASSERT_LE(p.Length(), 1.0f + 1e-6f);
        negZ |= p.z < -0.5f;
        posZ |= p.z > 0.5f;
        sum += p.Length();
        ASSERT_LE(r.InsideUnitCircle().Length(), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(negZ && posZ);
    // Uniform by volume: the mean distance from the centre is 3/4.
    EXPECT_NEAR(sum / 5000, 0.75, 0.02);
}

TEST(LogTest, LinesReadBackInOrderAndTakeNewGivesOnlyFresh) {
    qv::Log log;
    log.Write("one");
    log.Write("two");
    EXPECT_THAT(log.TakeNew(), ElementsAre("one", "two"));
    log.Write("three");
    EXPECT_THAT(log.TakeNew(), ElementsAre("three"));
    EXPECT_TRUE(log.TakeNew().empty());
    // Contains matches a whole line, so the beginning of one is not found. Lines already handed
    // out by TakeNew still count.
    EXPECT_TRUE(log.Contains("two"));
    EXPECT_FALSE(log.Contains("tw"));
    EXPECT_THAT(log.Lines(), ElementsAre("one", "two", "three"));
    // Clear must reset the reader's place too; left at 3, it would make the next TakeNew miss
    // "four".
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
    log.Write("four");
    EXPECT_THAT(log.TakeNew(), ElementsAre("four"));
}

// A bounded log keeps the newest lines and its reader's place in them; the sink sees every line.
TEST(LogTest, AMemoryLimitKeepsTheNewestLinesAndTheSinkGetsAll) {
    // With limit 4 and 7 lines, 0 to 3 fill the log and 0 and 1 go; 2 to 5 fill it again and 2 and
    // 3 go, which leaves 4, 5 and 6. Limit 0 keeps nothing, yet the sink still gets all 5 lines.
    struct Case {
        std::size_t limit;
        int written;
        std::vector<std::string> kept;
    } cases[] = {
        {4, 3, {"0", "1", "2"}},
        {4, 7, {"4", "5", "6"}},  // at 4 lines the older half went, then again
        {1, 5, {"4"}},
        {0, 5, {}},
    };
    for (const Case& c : cases) {
        qv::Log log;
        std::vector<std::string> sunk;
        log.SetSink([&sunk](const std::string& line) { sunk.push_back(line); });
        log.SetMemoryLimit(c.limit);
        for (int i = 0; i < c.written; ++i) log.Write(std::to_string(i));
        EXPECT_EQ(log.Lines(), c.kept) << "limit " << c.limit;
        EXPECT_EQ(log.TakeNew(), c.kept) << "limit " << c.limit;
        EXPECT_EQ(sunk.size(), static_cast<std::size_t>(c.written));
    }

    // Lines already taken stay taken when older ones go; lowering the limit keeps the newest.
    qv::Log log;
    log.SetMemoryLimit(4);
    log.Write("a");
    log.Write("b");
    log.Write("c");
    EXPECT_THAT(log.TakeNew(), ElementsAre("a", "b", "c"));
    log.Write("d");
    // Three lines have been taken when a and b go, so the reader's place must move back from 3 to
    // 1, or d and e would be skipped.
    log.Write("e");  // a and b go
    EXPECT_THAT(log.TakeNew(), ElementsAre("d", "e"));
    // Drops c at once, without waiting for the next Write. d and e stay but were already taken, so
    // TakeNew must not give them again.
    log.SetMemoryLimit(2);
    EXPECT_THAT(log.Lines(), ElementsAre("d", "e"));
    EXPECT_TRUE(log.TakeNew().empty());
}

}  // namespace
}  // namespace qvtest
