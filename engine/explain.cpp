#include "explain.h"

namespace vostrel {

namespace {

// The filter's position pairs, in its order.
constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

std::string DigitsText(const TPrevDigits &digits)
{
    return {static_cast<char>('0' + digits[0]), static_cast<char>('0' + digits[1]),
            static_cast<char>('0' + digits[2])};
}

struct TRuleHits {
    bool size, parity, kill, banker;
};

// The same four tests FilterNumbers makes, kept apart so that statistics can
// count each rule on its own.
TRuleHits HitsOf(const TPrevDigits &prev, const TKillPairs &kill, const TBankerDigits &banker,
                 const TPrevDigits &cand)
{
    TRuleHits hits{true, true, false, !banker.Empty()};
    for (int pos = 0; pos < 3; ++pos) {
        hits.size = hits.size && cand[pos] / 5 != prev[pos] / 5;
        hits.parity = hits.parity && cand[pos] % 2 != prev[pos] % 2;
        hits.banker = hits.banker && !banker.Holds(cand[pos]);
    }
    if (!kill.Empty())
        for (const auto &pair : kPairs)
            hits.kill = hits.kill || kill.Hits(cand[pair[0]], cand[pair[1]]);
    return hits;
}

TPrevDigits DigitsOf(int candidate)
{
    return {candidate / 100, candidate / 10 % 10, candidate % 10};
}

} // namespace

std::vector<TReason> ExplainNumber(const TPrevDigits &prevdigits, std::string_view killfield,
                                   std::string_view bankerfield, int candidate)
{
    return ExplainNumber(prevdigits, TKillPairs(killfield), TBankerDigits(bankerfield), candidate);
}

std::vector<TReason> ExplainNumber(const TPrevDigits &prevdigits, const TKillPairs &kill,
                                   const TBankerDigits &banker, int candidate)
{
    std::vector<TReason> reasons;
    const TPrevDigits cand = DigitsOf(candidate);
    const TRuleHits hits = HitsOf(prevdigits, kill, banker, cand);
    const std::string candText = DigitsText(cand), prevText = DigitsText(prevdigits);

    if (hits.size) {
        TReason r;
        r.kind = TReason::Kind::Size;
        r.text = FormatMessage(msg::kReasonSize, {candText, prevText});
        reasons.push_back(std::move(r));
    }
    if (hits.parity) {
        TReason r;
        r.kind = TReason::Kind::Parity;
        r.text = FormatMessage(msg::kReasonParity, {candText, prevText});
        reasons.push_back(std::move(r));
    }
    if (hits.kill) {
        for (const auto &pair : kPairs) {
            const int a = cand[pair[0]], b = cand[pair[1]];
            if (!kill.Hits(a, b))
                continue;
            TReason r;
            r.kind = TReason::Kind::KillPair;
            r.firstPos = pair[0];
            r.secondPos = pair[1];
            // Shown as the player typed it: "ab" when the text holds it, else "ba".
            const bool forward = kill.Adjacent(a, b);
            r.digits[0] = static_cast<char>('0' + (forward ? a : b));
            r.digits[1] = static_cast<char>('0' + (forward ? b : a));
            r.text =
                FormatMessage(msg::kReasonKill, {std::string_view(r.digits, 2), msg::kPositionNames[pair[0]],
                                                 msg::kPositionNames[pair[1]]});
            reasons.push_back(std::move(r));
        }
    }
    if (hits.banker) {
        TReason r;
        r.kind = TReason::Kind::Banker;
        std::string held;
        for (int d = 0; d < 10; ++d)
            if (banker.Holds(d))
                held += static_cast<char>('0' + d);
        r.text =
            held.empty() ? std::string(msg::kReasonNoBankerDigit) : FormatMessage(msg::kReasonBanker, held);
        reasons.push_back(std::move(r));
    }
    return reasons;
}

std::string JoinReasons(const std::vector<TReason> &reasons)
{
    std::string out;
    for (const TReason &r : reasons) {
        if (!out.empty())
            out += msg::kReasonSeparator;
        out += r.text;
    }
    return out;
}

TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, std::string_view killfield,
                            std::string_view bankerfield)
{
    return ComputeRuleStats(prevdigits, TKillPairs(killfield), TBankerDigits(bankerfield));
}

TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, const TKillPairs &kill,
                            const TBankerDigits &banker)
{
    TRuleStats stats;
    for (int candidate = 0; candidate < kCandidates; ++candidate) {
        const TRuleHits hits = HitsOf(prevdigits, kill, banker, DigitsOf(candidate));
        const bool rules[kRuleCount] = {hits.size, hits.parity, hits.kill, hits.banker};
        bool removed = false;
        for (int rule = 0; rule < kRuleCount; ++rule) {
            stats.alone[rule] += rules[rule];
            if (rules[rule] && !removed) {
                ++stats.further[rule];
                removed = true;
            }
        }
        stats.kept += !removed;
    }
    return stats;
}

std::string RuleStatsTable(const TRuleStats &stats)
{
    // GBK takes two bytes for a character two columns wide, so padding by
    // bytes lines the columns up on a terminal.
    auto cell = [](std::string_view text, std::size_t width, bool right) {
        std::string pad(text.size() < width ? width - text.size() : 0, ' ');
        return right ? pad + std::string(text) : std::string(text) + pad;
    };
    std::string out = cell(msg::kStatsRule, 10, false) + cell(msg::kStatsAlone, 10, true) +
                      cell(msg::kStatsFurther, 10, true) + "\n";
    for (int rule = 0; rule < kRuleCount; ++rule)
        out += cell(msg::kRuleNames[rule], 10, false) + cell(std::to_string(stats.alone[rule]), 10, true) +
               cell(std::to_string(stats.further[rule]), 10, true) + "\n";
    out += cell(msg::kStatsKept, 10, false) + cell(std::to_string(stats.kept), 20, true) + "\n";
    return out;
}

} // namespace vostrel
