// The one-pass engine against the literal reference on random inputs, biased
// towards what trips substring logic: digits, blanks, control bytes at the
// ends, high bytes and long texts.
#include <gtest/gtest.h>

#include <random>

#include "explain.h"
#include "numfilter.h"
#include "reference.h"

namespace vostrel {
namespace {

// One text in ten is empty and one in ten runs 500–5000 bytes; the rest run 1–12. Per byte: a
// digit half the time, a byte in 0x00–0x20 two times in ten, and any byte three times in ten.
std::string RandomText(std::mt19937 &rng)
{
    static const std::string digits = "0123456789";
    std::uniform_int_distribution<int> shape(0, 9);
    std::size_t length = 0;
    switch (shape(rng)) {
    case 0:
        length = 0;
        break;
    case 9:
        length = std::uniform_int_distribution<std::size_t>(500, 5000)(rng);
        break;
    default:
        length = std::uniform_int_distribution<std::size_t>(1, 12)(rng);
        break;
    }
    std::string text;
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> low(0, 0x20);
    std::uniform_int_distribution<int> digit(0, 9);
    for (std::size_t i = 0; i < length; ++i) {
        const int k = kind(rng);
        if (k < 5)
            text += digits[digit(rng)];
        else if (k < 7)
            text += static_cast<char>(low(rng)); // blanks and control bytes, NUL included
        else
            text += static_cast<char>(byte(rng));
    }
    return text;
}

TEST(Differential, EngineFlagsEqualTheLiteralRules)
{
    // With a fixed seed, a failing round and candidate repeat on every run.
    std::mt19937 rng(20261211);
    TNumTable fast, literal;
    BuildNumTable(fast);
    BuildNumTable(literal);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int round = 0; round < 3000; ++round) {
        const TPrevDigits prev{digit(rng), digit(rng), digit(rng)};
        const std::string kill = RandomText(rng);
        const std::string banker = RandomText(rng);
        // The same tables are filtered again on each round, so each round's flags come from that
        // round's inputs alone.
        FilterNumbers(fast, prev, kill, banker);
        reference::FilterNumbers(literal, prev, kill, banker);
        for (int i = 0; i < kCandidates; ++i)
            ASSERT_EQ(fast[i].flag, literal[i].flag)
                << "candidate " << i << " round " << round << " kill size " << kill.size();
        int count = 0;
        const std::string text = reference::MakeResultText(literal, &count);
        const TResult result = MakeResultText(fast);
        ASSERT_EQ(result.text, text);
        ASSERT_EQ(result.count, count);

        // The reasons and the counts read the same rules back.
        const TRuleStats stats = ComputeRuleStats(prev, kill, banker);
        ASSERT_EQ(stats.kept, count);
        ASSERT_EQ(stats.further[kRuleSize] + stats.further[kRuleParity] + stats.further[kRuleKill] +
                      stats.further[kRuleBanker] + stats.kept,
                  kCandidates);
        int killed = 0;
        // The comma expression refilters the literal table with an empty banker before counting.
        // `killed` is therefore what survives size, parity and kill alone, and those three rules
        // must remove exactly the rest.
        reference::MakeResultText((reference::FilterNumbers(literal, prev, kill, {}), literal), &killed);
        ASSERT_EQ(stats.further[kRuleSize] + stats.further[kRuleParity] + stats.further[kRuleKill],
                  kCandidates - killed);
        // Explaining every candidate is slow, so only every fifth round does it.
        if (round % 5 != 0)
            continue; // explaining every candidate is the slow part
        const TKillPairs killPairs(kill);
        const TBankerDigits bankerDigits(banker);
        for (int i = 0; i < kCandidates; ++i)
            ASSERT_EQ(ExplainNumber(prev, killPairs, bankerDigits, i).empty(), fast[i].flag == 0)
                << "candidate " << i << " round " << round;
    }
}

// Any subset of a condition's values, sometimes none, now and then every one.
TConditions RandomConditions(std::mt19937 &rng)
{
    TConditions conditions;
    // Half the conditions are left unset. Of the rest, one in eight is empty, one in eight takes
    // every value, and the others take a random subset. `all` keeps the low max + 1 bits; for a
    // sum with maximum 27, that is 28 bits.
    for (int c = 0; c < kConditionCount; ++c) {
        if (rng() % 2 == 0)
            continue;
        const TValueSet all = (TValueSet{1} << (kConditionMax[c] + 1)) - 1;
        const int shape = static_cast<int>(rng() % 8);
        conditions.sets[c] = shape == 0 ? 0 : shape == 1 ? all : static_cast<TValueSet>(rng()) & all;
    }
    // Tolerance runs from 0 to 3.
    conditions.tolerance = static_cast<int>(rng() % 4);
    return conditions;
}

TEST(Differential, ConditionsToleranceAndGroupsEqualTheLiteralRules)
{
    std::mt19937 rng(20261212);
    TNumTable fast, literal;
    BuildNumTable(fast);
    BuildNumTable(literal);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int round = 0; round < 1500; ++round) {
        const TPrevDigits prev{digit(rng), digit(rng), digit(rng)};
        // Short texts: the long ones are the first test's business.
        const std::string kill = round % 3 ? RandomText(rng).substr(0, 12) : "";
        const std::string banker = round % 4 ? RandomText(rng).substr(0, 6) : "";
        const TConditions conditions = RandomConditions(rng);
        FilterNumbers(fast, prev, kill, banker, conditions);
        reference::FilterNumbers(literal, prev, kill, banker, conditions);
        int count = 0;
        ASSERT_EQ(MakeResultText(fast).text, reference::MakeResultText(literal, &count))
            << "round " << round << " tolerance " << conditions.tolerance;

        const TGroupResult groups = MakeGroupText(fast);
        const std::string literalGroups = reference::GroupText(literal);
        ASSERT_EQ(groups.text, literalGroups) << "round " << round;
        int pairs = 0;
        // Entries are four characters each and their digits are ascending, so a pair shows up as
        // two equal neighbouring digits, as in "011 ". Each such comparison adds 1.
        for (std::size_t at = 0; at < literalGroups.size(); at += 4)
            pairs +=
                literalGroups[at] == literalGroups[at + 1] || literalGroups[at + 1] == literalGroups[at + 2];
        ASSERT_EQ(groups.pairs, pairs);
        ASSERT_EQ(groups.count, static_cast<int>(literalGroups.size() / 4));

        int keptByConditions = 0;
        // Only the conditions count here: a number is kept when it fails no more conditions than
        // the tolerance allows. The previous draw, kill and banker play no part.
        for (int i = 0; i < kCandidates; ++i)
            keptByConditions += reference::FailedConditions(i, conditions) <= conditions.tolerance;
        ASSERT_EQ(CountKeptByConditions(conditions), keptByConditions);

        const TKillPairs killPairs(kill);
        const TBankerDigits bankerDigits(banker);
        const TRuleStats stats = ComputeRuleStats(prev, killPairs, bankerDigits, conditions);
        int removed = 0;
        for (int rule = 0; rule < kRuleCount; ++rule)
            removed += stats.further[rule];
        for (int c = 0; c < kConditionCount; ++c)
            removed += stats.conditionFurther[c];
        ASSERT_EQ(stats.kept, count);
        // Removals by rule and by condition, plus the kept candidates, must cover all kCandidates.
        ASSERT_EQ(removed + stats.kept, kCandidates);
        if (round % 5 != 0)
            continue;
        for (int i = 0; i < kCandidates; ++i) {
            const TExplanation explanation = ExplainNumber(prev, killPairs, bankerDigits, conditions, i);
            ASSERT_EQ(explanation.kept, fast[i].flag == 0) << "candidate " << i << " round " << round;
            // One failed rule can bring several reasons, such as two killed pairs, so there are
            // never fewer reasons than failures.
            ASSERT_GE(static_cast<int>(explanation.reasons.size()), explanation.failed);
        }
    }
}

} // namespace
} // namespace vostrel
