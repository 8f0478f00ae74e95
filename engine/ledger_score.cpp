// Scoring the ledger against the draws, and the ledger's texts for a person.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "ansicodec.h"
#include "backtest.h"
#include "ledger.h"
#include "verdict.h"

namespace vostrel {

namespace {

std::string Gbk(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

// Binary search holds because an entry's numbers are ascending and each once.
bool Holds(const std::vector<int> &numbers, int number)
{
    return std::binary_search(numbers.begin(), numbers.end(), number);
}

} // namespace

TLedgerScore ScoreLedger(const TLedger &ledger, const THistory &history, const TLedgerPrices &prices)
{
    TLedgerScore score;
    // Maps an issue number to its draw, its digits 1, 2, 3 giving 123. A repeated issue keeps the
    // first draw, since emplace does not overwrite.
    std::unordered_map<std::int64_t, int> draws; // issue number -> draw 0-999
    draws.reserve(history.draws.size());
    for (const TDraw &draw : history.draws)
        draws.emplace(draw.number, draw.digits[0] * 100 + draw.digits[1] * 10 + draw.digits[2]);

    double variance = 0;
    for (const TLedgerEntry &entry : ledger.entries) {
        TLedgerRow row;
        row.id = entry.id;
        row.issue = entry.issue;
        row.count = entry.Count();
        row.multiple = entry.multiple;
        // Cost is on every row, pending or not, but it is added to the totals only for scored
        // entries.
        row.cost = row.count * prices.price * entry.multiple;
        score.anyStraight = score.anyStraight || !entry.group;
        score.anyGroup = score.anyGroup || entry.group;
        ++score.entries;

        // An issue of more digits than an int64 holds is no issue any history has.
        std::int64_t issue = 0;
        // The issue is read as a number, so leading zeros do not matter. Too many digits give a
        // range error, and the entry is pending.
        const auto parsed =
            std::from_chars(entry.issue.data(), entry.issue.data() + entry.issue.size(), issue);
        const auto found = parsed.ec == std::errc() ? draws.find(issue) : draws.end();
        if (found == draws.end()) {
            ++score.pending;
            score.rows.push_back(row);
            continue;
        }
        const int drawn = found->second;
        row.draw = drawn;
        // A pair-form group covers 3 orderings and any other 6, so the groups 001 and 012 win on 3
        // + 6 = 9 results out of 1000.
        int chances = 0; // results out of 1000 the list wins on
        if (entry.group) {
            for (int g : entry.numbers)
                chances += ConditionValue(kCondForm, g) == kFormPair ? 3 : 6;
            const int form = ConditionValue(kCondForm, drawn);
            // A triple draw is never a group hit. Otherwise the entry hits when the draw's group
            // is in the list, and the prize follows the draw's form.
            row.hit = form != kFormTriple && Holds(entry.numbers, GroupOf(drawn));
            row.prize = row.hit ? (form == kFormPair ? prices.prizePair : prices.prizeDistinct) : 0;
        } else {
            chances = row.count;
            row.hit = Holds(entry.numbers, drawn);
            row.prize = row.hit ? prices.prize : 0;
        }
        row.prize *= entry.multiple;

        // Each entry counts as one trial with chance p: expected hits add p and the variance adds
        // p(1-p). A straight list of 75 gives p = 0.075 and a variance of 0.069375.
        const double p = chances / 1000.0;
        ++score.scored;
        score.hits += row.hit;
        score.expectedHits += p;
        variance += p * (1 - p);
        score.cost += row.cost;
        score.prize += row.prize;
        score.rows.push_back(row);
    }
    // The 95% interval is expected ± 1.96·√variance, with its low end kept at 0. That one entry
    // gives 0.075 ± 0.516, so the interval is 0 to 0.591.
    const double half = 1.96 * std::sqrt(variance);
    score.intervalLow = std::max(0.0, score.expectedHits - half);
    score.intervalHigh = score.expectedHits + half;
    // Ratio and return are 0, not a division by zero, when nothing was expected or nothing cost
    // anything.
    score.ratio = score.expectedHits > 0 ? score.hits / score.expectedHits : 0;
    score.net = score.prize - score.cost;
    score.returnRate = score.cost > 0 ? score.prize / score.cost : 0;
    return score;
}

TVerdict LedgerVerdict(const TLedgerScore &score)
{
    // Scored entries are the trials, so the verdict weighs the hits against the expected hits and
    // the interval worked out above.
    return HitVerdict({score.scored, score.hits, score.expectedHits, score.intervalLow, score.intervalHigh},
                      TTrialUnit::Entries);
}

std::string LedgerScoreSummary(const TLedgerScore &score, const TLedgerPrices &prices)
{
    std::string out;
    // The three counts are shown always, even for an empty ledger.
    for (const std::string &line : {
             FormatMessage(Gbk("记录：%s 条"), std::to_string(score.entries)),
             FormatMessage(Gbk("已开奖：%s 条"), std::to_string(score.scored)),
             FormatMessage(Gbk("待开奖：%s 条"), std::to_string(score.pending)),
         })
        out += line + '\n';
    // Before a draw there is no result: a ratio or return of 0 would read as one.
    if (score.scored == 0) {
        out += Gbk("命中与回报：尚无已开奖的记录，开奖后才算得出。") + '\n';
    } else {
        for (const std::string &line : {
                 FormatMessage(msg::kBtHits, std::to_string(score.hits)),
                 FormatMessage(msg::kBtExpected,
                               {ShortDecimal(score.expectedHits, 2), ShortDecimal(score.intervalLow, 2),
                                ShortDecimal(score.intervalHigh, 2)}),
                 FormatMessage(msg::kBtRatio, ShortDecimal(score.ratio, 2)),
                 LedgerVerdict(score).line,
                 FormatMessage(msg::kBtCost, ShortDecimal(score.cost, 2)),
                 FormatMessage(msg::kBtPrize, ShortDecimal(score.prize, 2)),
                 FormatMessage(msg::kBtNet, ShortDecimal(score.net, 2)),
                 FormatMessage(msg::kBtReturn, ShortDecimal(score.returnRate * 100, 1)),
             })
            out += line + '\n';
    }
    // The meaning lines use the scoring prices. The straight line is shown when there is a
    // straight entry, and also when there is no group entry, which covers an empty ledger; the
    // group line is shown when there is a group entry.
    TBacktestOptions options;
    options.price = prices.price;
    options.prize = prices.prize;
    TBacktestPlay play;
    play.prizePair = prices.prizePair;
    play.prizeDistinct = prices.prizeDistinct;
    // An empty ledger still says what any list may expect.
    if (score.anyStraight || !score.anyGroup)
        out += BacktestPlayMeaning(options, play) + '\n';
    play.group = true;
    if (score.anyGroup)
        out += BacktestPlayMeaning(options, play) + '\n';
    // The footnote is added only when at least one entry was scored.
    if (score.scored > 0)
        out += Gbk("命中、预期、成本和奖金只计已开奖的记录；号码是记录时买下的号码。") + '\n';
    return out;
}

std::string LedgerListLine(const TLedgerEntry &e)
{
    // The cost shown is at the standard column price, not at any scoring price, so it matches the
    // file's 金额.
    return std::to_string(e.id) + "  " + e.recorded + "  " +
           FormatMessage(Gbk(e.group ? "第 %s 期  组选 %s 组 ×%s %s 元" : "第 %s 期  直选 %s 注 ×%s %s 元"),
                         {e.issue, std::to_string(e.Count()), std::to_string(e.multiple),
                          ShortDecimal(e.Count() * kLedgerColumnPrice * e.multiple, 2)}) +
           "  " + LedgerInputsText(e);
}

std::string LedgerInputsText(const TLedgerEntry &e)
{
    // An entry recorded as given shows only this, with none of its kill, banker or conditions
    // text.
    if (e.previous.empty())
        return Gbk("号码按原样记录");
    std::string out = FormatMessage(Gbk("上期 %s"), e.previous);
    // A long or multi-line text would break the one line an entry.
    auto text = [](std::string_view value) {
        // Whole GBK characters only: a lead byte takes its trail byte along.
        std::size_t end = 0;
        while (end < value.size()) {
            // A byte of 0x81 or more is taken as a GBK lead byte with its trail byte; whole
            // characters are added up to 40 bytes. A text of 45 ASCII bytes shows its first 40 and
            // then "...".
            const std::size_t step = static_cast<unsigned char>(value[end]) >= 0x81 ? 2 : 1;
            if (end + step > 40)
                break;
            end += step;
        }
        // A lone lead byte at the very end can carry end one past the text. min keeps the cut
        // inside it, and no "..." is added in that case.
        std::string shown(value.substr(0, std::min(end, value.size())));
        for (char &c : shown)
            if (IsBlank(c))
                c = ' ';
        return end < value.size() ? shown + "..." : shown;
    };
    // Kill and banker appear only when something is left after trimming, conditions only when one
    // is on, and the tolerance only when it is positive.
    if (!Trim(e.kill).empty())
        out += FormatMessage(Gbk("  杀二码 %s"), text(e.kill));
    if (!Trim(e.banker).empty())
        out += FormatMessage(Gbk("  胆码 %s"), text(e.banker));
    if (const std::string conditions = LedgerConditionsText(e.conditions); !conditions.empty())
        out += "  " + conditions;
    if (e.conditions.tolerance > 0)
        out += FormatMessage(Gbk("  容错 %s"), std::to_string(e.conditions.tolerance));
    return out;
}

} // namespace vostrel
