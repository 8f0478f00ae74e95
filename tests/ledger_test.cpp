// The ledger's file text read and written, lines that cannot be read, the
// numbers a player gives, and scoring against a literal reference over a
// generated history.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "ansicodec.h"
#include "history_gen.h"
#include "ledger.h"

namespace vostrel {
namespace {

// Every written ledger starts with this text, an empty ledger's included. The next test drops its
// first three bytes with substr(3) to get a file without the byte-order mark.
const std::string kHeader =
    "\xEF\xBB\xBF编号,记录时间,期号,上期,杀二码,胆码,条件,容错,玩法,倍数,注数,金额,号码\r\n";

// One entry of each kind, with every field a writer must take care over.
TLedger Sample()
{
    // Holds one straight entry with every input filled and one group entry with none. The
    // round-trip and damage tests all start from this, so changing a field here means changing
    // kSampleText to match.
    TLedger ledger;
    TLedgerEntry filtered;
    filtered.id = 1;
    filtered.recorded = "2026-12-12 22:38:03";
    filtered.issue = "2026123";
    filtered.previous = "051";
    filtered.kill = Utf8ToAnsi("12,\"34\"\n中56"); // a comma, quotes, a line end, GBK
    filtered.banker = Utf8ToAnsi("5 胆");
    // Bit n stands for value n, so 0x3FC00 sets bits 10 through 17. It is written back as the
    // range 10-17.
    filtered.conditions.sets[kCondSum] = 0x3FC00; // 10-17
    filtered.conditions.sets[kCondForm] = 1u << kFormDistinct;
    filtered.conditions.tolerance = 1;
    filtered.multiple = 2;
    // Held as plain ints and written zero-padded to three digits: 5 becomes 005.
    filtered.numbers = {5, 15, 159, 999};
    ledger.entries.push_back(filtered);

    TLedgerEntry given; // an edited box: no inputs
    given.id = 7;
    given.recorded = "2026-12-13 08:00:00";
    given.issue = "02358";
    given.group = true;
    given.numbers = {1, 15, 899};
    ledger.entries.push_back(given);
    return ledger;
}

// The amount column is count × multiple × 2: 4 × 2 × 2 = 16 for the first row and 3 × 1 × 2 = 6
// for the second. The kill text is quoted, with its inner quotes doubled and its line end kept
// inside the quotes.
const std::string kSampleText = kHeader + "1,2026-12-12 22:38:03,2026123,051,\"12,\"\"34\"\"\n中56\",5 胆,"
                                          "和值 10-17；形态 组六,1,直选,2,4,16,005 015 159 999\r\n"
                                          "7,2026-12-13 08:00:00,02358,,,,,,组选,1,3,6,001 015 899\r\n";

// The size is asserted first, so the loop never indexes past the shorter list.
void ExpectSameEntries(const TLedger &got, const TLedger &want)
{
    ASSERT_EQ(got.entries.size(), want.entries.size());
    for (std::size_t i = 0; i < got.entries.size(); ++i) {
        const TLedgerEntry &a = got.entries[i], &b = want.entries[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.recorded, b.recorded);
        EXPECT_EQ(a.issue, b.issue);
        EXPECT_EQ(a.previous, b.previous);
        EXPECT_EQ(a.kill, b.kill);
        EXPECT_EQ(a.banker, b.banker);
        EXPECT_EQ(a.conditions.sets, b.conditions.sets);
        EXPECT_EQ(a.conditions.tolerance, b.conditions.tolerance);
        EXPECT_EQ(a.group, b.group);
        EXPECT_EQ(a.multiple, b.multiple);
        EXPECT_EQ(a.numbers, b.numbers);
    }
}

TEST(LedgerFile, WrittenAsASpreadsheetReadsItAndReadBackExactly)
{
    // Writing must match the literal byte for byte, and reading that text must give back the same
    // entries.
    EXPECT_EQ(WriteLedger(Sample()), kSampleText);
    const TLedgerRead read = ReadLedger(kSampleText);
    ASSERT_TRUE(read.Ok()) << AnsiToUtf8(read.error);
    ExpectSameEntries(read.ledger, Sample());
    // With no entries the writer emits only the header, and empty text reads without error.
    EXPECT_EQ(WriteLedger({}), kHeader);
    EXPECT_TRUE(ReadLedger("").Ok());
}

TEST(LedgerFile, ReadsWhatAnEditorOrSpreadsheetMayLeave)
{
    // No byte-order mark, bare line ends, blank and empty rows, needless
    // quotes, items split by an ASCII semicolon.
    std::string text = kSampleText.substr(3);
    // Each pass erases the '\r' of the first remaining "\r\n", leaving bare '\n' line ends.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at, 1);
    // Adds an empty line and a row of thirteen empty fields just before the row that starts "7,".
    // The +1 skips the '\n' that find matched.
    text.insert(text.find("\n7,") + 1, "\n,,,,,,,,,,,,\n");
    // 19 is the length of the timestamp, so exactly that field gains quotes it does not need.
    text.replace(text.find("2026-12-13 08:00:00"), 19, "\"2026-12-13 08:00:00\"");
    // Swaps the full-width separator for an ASCII semicolon padded with spaces. The reader must
    // treat both the same.
    text.replace(text.find("和值 10-17；"), std::string("和值 10-17；").size(), "和值 10-17 ; ");
    const TLedgerRead read = ReadLedger(text);
    ASSERT_TRUE(read.Ok()) << AnsiToUtf8(read.error);
    ExpectSameEntries(read.ledger, Sample());
}

struct DamagedCase {
    const char *what;
    // `line` is the line a failed read must report, counting the header as 1.
    std::string from, to; // the first `from` in the sample text becomes `to`
    int line;
    const char *excerpt; // of the UTF-8 message
};

class LedgerDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(LedgerDamaged, NamesTheLineAndReadsNothing)
{
    const DamagedCase &c = GetParam();
    std::string text = kSampleText;
    // Only the first match is replaced. The `from` strings are chosen so that this first match is
    // in the intended field.
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    const TLedgerRead read = ReadLedger(text);
    EXPECT_FALSE(read.Ok()) << c.what;
    EXPECT_EQ(read.line, c.line) << c.what;
    EXPECT_TRUE(read.ledger.entries.empty()) << c.what;
    const std::string message = AnsiToUtf8(read.error);
    // rfind with position 0 is a prefix test: the message must begin with the line number.
    EXPECT_EQ(message.rfind("第 " + std::to_string(c.line) + " 行无法读取：", 0), 0u) << message;
    EXPECT_NE(message.find(c.excerpt), std::string::npos) << c.what << ": " << message;
}

// The first entry spans lines 2 and 3 (its kill text holds a line end): a
// record is named by the line it starts on.
INSTANTIATE_TEST_SUITE_P(
    Table, LedgerDamaged,
    ::testing::Values(
        DamagedCase{"header", "号码\r\n", "号\r\n", 1, "表头"},
        DamagedCase{"a column short", ",组选,1,3,6,", ",组选,1,3,", 4, "应有 13 列，这一行有 12 列"},
        DamagedCase{"id", "7,2026", "x,2026", 4, "编号“x”"},
        DamagedCase{"id zero", "7,2026", "0,2026", 4, "编号“0”"},
        DamagedCase{"id twice", "7,2026", "1,2026", 4, "编号 1 与第 2 行重复"},
        DamagedCase{"issue", ",02358,", ",2358a,", 4, "期号“2358a”"},
        DamagedCase{"previous", ",051,", ",51,", 2, "上期“51”"},
        DamagedCase{"condition name", "和值 10", "和 10", 2, "未知的条件“和”"},
        DamagedCase{"condition list", "10-17", "10-30", 2, "条件“和值 10-30；形态 组六”"},
        DamagedCase{"condition twice", "形态 组六", "和值 3", 2, "条件 和值 出现了两次"},
        DamagedCase{"tolerance", ",1,直选", ",x,直选", 2, "容错“x”"},
        DamagedCase{"play", ",组选,", ",组合,", 4, "玩法“组合”"},
        DamagedCase{"multiple", ",直选,2,", ",直选,0,", 2, "倍数“0”"},
        DamagedCase{"count", ",组选,1,3,", ",组选,1,4,", 4, "注数“4”与号码的个数 3 不符"},
        DamagedCase{"amount", ",3,6,", ",3,60,", 4, "金额“60”不是 注数×倍数×2 元（6）"},
        DamagedCase{"a number", "001 015 899", "001 15 899", 4, "号码“15”不是三位数号码"},
        DamagedCase{"a number twice", "001 015 899", "001 015 015", 4, "015 出现了不止一次"},
        DamagedCase{"one group twice", "001 015 899", "001 015 501", 4, "015 与 501 是同一组合"},
        DamagedCase{"a triple as a group", "001 015 899", "001 015 888", 4, "豹子 888"},
        DamagedCase{"no numbers", ",3,6,001 015 899", ",0,0,", 4, "没有号码"},
        DamagedCase{"an open quote", "5 胆", "\"5 胆", 2, "引号"},
        DamagedCase{"text after a quote", "中56\",", "中56\"x,", 2, "引号之后"},
        DamagedCase{"saved as GBK", "组选", "\xD7\xE9\xD1\xA1", 4, "UTF-8"}));

TEST(LedgerNumbers, ABoxOrResultsTextAsBought)
{
    struct Case {
        std::string text;
        bool group;
        std::vector<int> numbers;
        const char *error; // excerpt of the UTF-8 message, or empty
    };
    // Group numbers come back with their digits sorted and the list ascending: 510, 099 and 211
    // give 15, 99 and 112. Straight numbers keep their digits, so "000" gives {0}.
    const Case cases[] = {
        {"159 005\r\n\t015 ", false, {5, 15, 159}, ""},
        {"510 099 211", true, {15, 99, 112}, ""},
        {"000", false, {0}, ""},
        {"000", true, {}, "豹子 000 不能按组选买"},
        {"051 105", true, {}, "051 与 105 是同一组合"},
        {"051 051", false, {}, "051 出现了不止一次"},
        {"05l", false, {}, "“05l”不是三位数号码"},
        {"1234", false, {}, "“1234”不是三位数号码"},
        {"051,105", false, {}, "“051,105”"},
        {" \n ", false, {}, "没有号码"},
    };
    for (const Case &c : cases) {
        const TNumbersParse parse = ParseLedgerNumbers(c.text, c.group);
        EXPECT_EQ(parse.numbers, c.numbers) << c.text;
        EXPECT_NE(AnsiToUtf8(parse.error).find(c.error), std::string::npos) << c.text;
        EXPECT_EQ(parse.error.empty(), std::string(c.error).empty()) << c.text;
    }
}

TEST(LedgerConditions, EveryConditionWritesAndReadsBack)
{
    // A fixed seed makes the 200 random condition sets the same on every run.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        TConditions conditions;
        for (int c = 0; c < kConditionCount; ++c)
            if (rng() % 2)
                conditions.sets[c] = static_cast<TValueSet>(rng()) & ((2u << kConditionMax[c]) - 1);
        const TLedgerConditionsParse back = ParseLedgerConditions(LedgerConditionsText(conditions));
        ASSERT_TRUE(back.conditions) << AnsiToUtf8(back.error);
        EXPECT_EQ(back.conditions->sets, conditions.sets) << AnsiToUtf8(LedgerConditionsText(conditions));
    }
}

// Scoring: each entry's draw looked up by hand in the generated text, a group
// hit as "the draw's digits sorted are the group's", chances by counting the
// results each group covers among all 1000.
TEST(LedgerScore, AgainstTheLiteralRulesOverAGeneratedHistory)
{
    // The reference draws are taken from this text by sscanf, not through ReadHistory. The scorer
    // is then checked against a separate reading of the same history.
    const std::string text = test::MakeHistoryText(300, 99, 40);
    std::map<long long, int> draws;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        long long issue = 0;
        int a = 0, b = 0, c = 0;
        // Expects the issue, one skipped token, then three digits; all four assigned gives 4. The
        // digits 3, 5 and 1 make the draw 351.
        ASSERT_EQ(std::sscanf(line.c_str(), "%lld %*s %d %d %d", &issue, &a, &b, &c), 4) << line;
        draws[issue] = a * 100 + b * 10 + c;
    }
    const THistoryResult history = ReadHistory(text);
    ASSERT_TRUE(history.Ok());

    // Maps a number to its digits in ascending order: sorted(510) is 15. This is how a group is
    // named.
    auto sorted = [](int n) {
        int d[3] = {n / 100, n / 10 % 10, n % 10};
        std::sort(d, d + 3);
        return d[0] * 100 + d[1] * 10 + d[2];
    };
    // As used below: 1.5 per number, 1000 for a straight hit, 300 for a group hit on a draw with a
    // pair, and 150 for any other group hit.
    const TLedgerPrices prices{1.5, 1000, 300, 150};
    std::mt19937 rng(2024);
    TLedger ledger;
    std::vector<long long> issues;
    for (const auto &[issue, draw] : draws)
        issues.push_back(issue);
    for (int i = 0; i < 400; ++i) {
        TLedgerEntry entry;
        entry.id = i + 1;
        entry.group = i % 3 == 0;
        entry.multiple = 1 + static_cast<int>(rng() % 5);
        // Now and then an issue the history lacks: the gap, or one past its end.
        const long long issue = i % 17 == 0   ? issues.back() + 1 + i
                                : i % 19 == 0 ? 2001040
                                              : issues[rng() % issues.size()];
        entry.issue = std::to_string(issue);
        // Lists that often hold the draw, so that hits come in both plays.
        const int size = 1 + static_cast<int>(rng() % 600);
        std::vector<bool> in(1000);
        for (int k = 0; k < size; ++k)
            in[rng() % 1000] = true;
        // count is checked before draws[issue], because operator[] on a missing issue would insert
        // a zero draw into the map.
        if (draws.count(issue) && rng() % 3 == 0)
            in[static_cast<std::size_t>(draws[issue])] = true;
        // For a group entry, 105 and 501 both map to 15 and are kept once. Triples are skipped
        // because a triple cannot be bought as a group.
        for (int n = 0; n < 1000; ++n) {
            const int number = entry.group ? sorted(n) : n;
            const bool triple = n / 100 == n / 10 % 10 && n / 10 % 10 == n % 10;
            if (in[static_cast<std::size_t>(n)] && !(entry.group && triple) &&
                std::find(entry.numbers.begin(), entry.numbers.end(), number) == entry.numbers.end())
                entry.numbers.push_back(number);
        }
        std::sort(entry.numbers.begin(), entry.numbers.end());
        ledger.entries.push_back(entry);
    }

    const TLedgerScore score = ScoreLedger(ledger, history.history, prices);
    ASSERT_EQ(score.rows.size(), ledger.entries.size());
    int scored = 0, hits = 0, groupHits = 0;
    double expected = 0, variance = 0, cost = 0, prize = 0;
    for (std::size_t i = 0; i < ledger.entries.size(); ++i) {
        const TLedgerEntry &e = ledger.entries[i];
        const TLedgerRow &row = score.rows[i];
        EXPECT_EQ(row.id, e.id);
        // For example, 4 numbers at multiple 2 cost 4 × 1.5 × 2 = 12.
        EXPECT_DOUBLE_EQ(row.cost, static_cast<double>(e.numbers.size()) * 1.5 * e.multiple);
        const auto found = draws.find(std::stoll(e.issue));
        if (found == draws.end()) {
            EXPECT_FALSE(row.draw) << e.issue;
            continue;
        }
        ++scored;
        const int draw = found->second;
        ASSERT_EQ(row.draw, draw) << e.issue;
        bool hit = false;
        int covered = 0;
        // covered counts the 1000 results that match a list. The group 15 matches six of them
        // (015, 051, 105, 150, 501 and 510), and a straight number matches one.
        for (int n = 0; n < 1000; ++n)
            for (int number : e.numbers) {
                const bool match = e.group ? sorted(n) == number : n == number;
                covered += match;
                if (match && n == draw)
                    hit = true;
            }
        // The sorted digits have an adjacent equal pair, as in 121 → 112. Triples never reach this
        // point as group hits because group lists exclude them.
        const bool pairForm =
            sorted(draw) / 100 == sorted(draw) / 10 % 10 || sorted(draw) / 10 % 10 == sorted(draw) % 10;
        const double won = !hit ? 0 : !e.group ? 1000 : pairForm ? 300 : 150;
        EXPECT_EQ(row.hit, hit) << e.issue;
        EXPECT_DOUBLE_EQ(row.prize, won * e.multiple) << e.issue;
        hits += hit;
        groupHits += hit && e.group;
        // Each scored entry is a hit with chance p. The expected count adds up the p values, the
        // variance adds up p(1−p), and ±1.96 standard deviations gives the usual normal 95%
        // interval.
        const double p = covered / 1000.0;
        expected += p;
        variance += p * (1 - p);
        cost += row.cost;
        prize += won * e.multiple;
    }
    // Both plays must reach more than five hits. With the fixed seeds, this shows the scoring was
    // exercised for each prize rule.
    EXPECT_GT(groupHits, 5);
    EXPECT_GT(hits - groupHits, 5);
    EXPECT_EQ(score.entries, 400);
    EXPECT_EQ(score.scored, scored);
    EXPECT_EQ(score.pending, 400 - scored);
    EXPECT_GT(score.pending, 20);
    EXPECT_EQ(score.hits, hits);
    EXPECT_NEAR(score.expectedHits, expected, 1e-9);
    // The lower bound is clamped at 0, since a count of hits cannot be negative.
    EXPECT_NEAR(score.intervalLow, std::max(0.0, expected - 1.96 * std::sqrt(variance)), 1e-9);
    EXPECT_NEAR(score.intervalHigh, expected + 1.96 * std::sqrt(variance), 1e-9);
    EXPECT_NEAR(score.cost, cost, 1e-6);
    EXPECT_NEAR(score.prize, prize, 1e-6);
    EXPECT_NEAR(score.net, prize - cost, 1e-6);
    EXPECT_NEAR(score.returnRate, prize / cost, 1e-12);

    // The summary ends with the honest line for each play, at these prices.
    const std::string summary = AnsiToUtf8(LedgerScoreSummary(score, prices));
    // For a straight number, 1/1000 × 1000 = 1 per 1.5 paid, which is 66.7%. For groups, six
    // results × 150 or three results × 300 both give 0.9 per 1000 draws, which is 60% of 1.5.
    EXPECT_NE(summary.find("任何号码列表的预期回报都是成本的 66.7%"), std::string::npos) << summary;
    EXPECT_NE(summary.find("任何组选列表的预期回报都是成本的 60%"), std::string::npos) << summary;
}

// Before a draw is known there is no figure to give: no ratio or return of 0
// that reads as a result, whatever the ledger holds.
TEST(LedgerScore, SaysNoDrawYetInsteadOfFiguresOfZero)
{
    THistory none;
    // Two drawn issues. Neither of Sample()'s issues, 2026123 and 02358, is among them.
    const THistoryResult some = ReadHistory("2027001 123\n2027002 456\n");
    struct Case {
        const char *what;
        TLedger ledger;
        const THistory &history;
        bool scored;
    };
    for (const Case &c : {Case{"empty", {}, none, false}, Case{"no history", Sample(), none, false},
                          Case{"issues not drawn", Sample(), some.history, false},
                          Case{"one drawn", Sample(), some.history, true}}) {
        SCOPED_TRACE(c.what);
        TLedger ledger = c.ledger;
        // Moves the group entry onto a drawn issue, so exactly one entry is scored.
        if (c.scored)
            ledger.entries[1].issue = "2027002";
        // Scored with the default prices, since no prices are passed.
        const std::string summary = AnsiToUtf8(LedgerScoreSummary(ScoreLedger(ledger, c.history)));
        SCOPED_TRACE(summary);
        EXPECT_EQ(summary.find("尚无已开奖的记录") == std::string::npos, c.scored);
        EXPECT_EQ(summary.find("命中与预期之比：") != std::string::npos, c.scored);
        EXPECT_EQ(summary.find("回报率：") != std::string::npos, c.scored);
        EXPECT_NE(summary.find("说明："), std::string::npos); // what any list may expect, all the same
    }
}

TEST(LedgerList, CountsGroupsInGroupPlayAndNumbersInStraightPlay)
{
    const TLedger ledger = Sample();
    // The straight entry counts its 4 numbers as 注 at multiple 2. The group entry counts its 3
    // groups as 组.
    EXPECT_NE(AnsiToUtf8(LedgerListLine(ledger.entries[0])).find("直选 4 注 ×2"), std::string::npos);
    EXPECT_NE(AnsiToUtf8(LedgerListLine(ledger.entries[1])).find("组选 3 组 ×1"), std::string::npos);
}

} // namespace
} // namespace vostrel
