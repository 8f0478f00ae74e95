#include "runmemory.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "ansicodec.h"
#include "backtest.h"
#include "explain.h"
#include "texts.h"

namespace vostrel::form {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The texts are written here in UTF-8 and leave this file in GBK; a GBK
// argument (a reason, a typed text) joins them after the conversion.
std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

} // namespace

int CheckedCandidate(std::string_view drawtext)
{
    if (drawtext.size() != 4)
        return -1;
    std::string_view digits;
    if (IsDigit(drawtext[0]) && IsDigit(drawtext[1]) && IsDigit(drawtext[2]) && !IsDigit(drawtext[3]))
        digits = drawtext.substr(0, 3);
    else if (!IsDigit(drawtext[0]) && IsDigit(drawtext[1]) && IsDigit(drawtext[2]) && IsDigit(drawtext[3]))
        digits = drawtext.substr(1, 3);
    else
        return -1;
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

void TRunMemory::Remember(const TPrevDigits &digits, std::string_view killfield, std::string_view bankerfield,
                          const TPlayChoice &play)
{
    // The compact forms the engine reads: a pasted kill text of megabytes is
    // not kept, and no hint scans it again.
    run_.emplace(TRun{digits, TKillPairs(killfield), TBankerDigits(bankerfield), play});
    verdictText_.clear();
    verdictHint_.clear();
}

std::string TRunMemory::CountHint(int count, const TGroupResult *groups) const
{
    if (!run_)
        return {};
    const TPlayChoice &play = run_->play;
    const double cost = count * kTicketPrice;
    const TRuleStats stats = play.AnyOn()
                                 ? ComputeRuleStats(run_->digits, run_->kill, run_->banker, play.conditions)
                                 : ComputeRuleStats(run_->digits, run_->kill, run_->banker);
    const std::string n = std::to_string(count);
    std::string hint;
    if (groups) {
        // A group wins on any order of its digits: three results for 组三,
        // six for 组六, each at its own prize.
        const TBacktestPlay prizes;
        const int covered = 3 * groups->pairs + 6 * groups->distinct;
        hint = FormatMessage(Ansi("共 %s 组（组三 %s，组六 %s）"),
                             {n, std::to_string(groups->pairs), std::to_string(groups->distinct)});
        hint += '\n' + FormatMessage(Ansi("花费：%s 元（每组 %s 元）"), {Yuan(cost), Yuan(kTicketPrice)});
        hint += '\n' + FormatMessage(Ansi("下期号码在其中的机会：%s"), Percent(covered / 1000.0));
        hint += '\n' + FormatMessage(Ansi("组选奖金：组三 %s 元，组六 %s 元"),
                                     {Yuan(prizes.prizePair), Yuan(prizes.prizeDistinct)});
        const double expected =
            (3 * groups->pairs * prizes.prizePair + 6 * groups->distinct * prizes.prizeDistinct) / 1000;
        hint += '\n' + FormatMessage(Ansi("期望回报：%s 元，是花费的 %s，与规则和条件无关"),
                                     {Yuan(expected), Percent(3 * prizes.prizePair / (1000 * kTicketPrice))});
    } else {
        hint = FormatMessage(Ansi("共 %s 注"), n);
        hint += '\n' + FormatMessage(Ansi("花费：%s 元（每注 %s 元）"), {Yuan(cost), Yuan(kTicketPrice)});
        hint += '\n' + FormatMessage(Ansi("下期号码在其中的机会：%s"), Percent(count / 1000.0));
        hint += '\n' + FormatMessage(Ansi("直选奖金：%s 元"), Yuan(kStraightPrize));
        // The chance of a hit is count/1000 whatever the rules, so the expected
        // prize is a fixed share of the cost: the rules cannot raise it.
        hint += '\n' + FormatMessage(Ansi(play.AnyOn() ? "期望回报：%s 元，是花费的 %s，与规则和条件无关"
                                                       : "期望回报：%s 元，是花费的 %s，与规则无关"),
                                     {Yuan(count / 1000.0 * kStraightPrize),
                                      Percent(kStraightPrize / (1000 * kTicketPrice))});
    }
    if (play.AnyOn())
        hint += '\n' + Ansi("条件（不看上期）：") + '\n' + PlayLines(play);
    hint += '\n' + Ansi("各规则排除（单独 / 依次）：");
    for (int rule = 0; rule < kRuleCount; ++rule) {
        const auto at = static_cast<std::size_t>(rule);
        hint +=
            '\n' + FormatMessage(Ansi("  %s：%s / %s"), {msg::kRuleNames[at], std::to_string(stats.alone[at]),
                                                         std::to_string(stats.further[at])});
    }
    for (int c = 0; c < kConditionCount; ++c)
        if (stats.conditionOn[static_cast<std::size_t>(c)])
            hint +=
                '\n' + FormatMessage(Ansi("  %s：%s / %s"),
                                     {ConditionName(static_cast<TCondition>(c)),
                                      std::to_string(stats.conditionAlone[static_cast<std::size_t>(c)]),
                                      std::to_string(stats.conditionFurther[static_cast<std::size_t>(c)])});
    return hint;
}

std::string TRunMemory::CheckHint(TCheckOutcome outcome, std::string_view drawtext, std::string_view boxtext,
                                  std::string_view checkText)
{
    if (!run_)
        return {};
    switch (outcome) {
    case TCheckOutcome::Hit:
    case TCheckOutcome::Miss:
        verdictText_ = checkText;
        verdictHint_ = Verdict(outcome, drawtext, boxtext);
        return verdictHint_;
    case TCheckOutcome::Clear:
        verdictText_.clear();
        verdictHint_.clear();
        return {};
    case TCheckOutcome::NoChange:
        break;
    }
    return checkText == verdictText_ ? verdictHint_ : std::string();
}

std::string TRunMemory::Verdict(TCheckOutcome outcome, std::string_view drawtext,
                                std::string_view boxtext) const
{
    const int candidate = CheckedCandidate(drawtext);
    if (candidate < 0)
        return FormatMessage(outcome == TCheckOutcome::Hit
                                 ? Ansi("“%s”在结果框中")
                                 : Ansi("“%s”不是三位号码；对奖请输入三位号码和一个空格"),
                             drawtext);

    const std::string number = CandidateText(candidate);
    // With conditions or a tolerance, a number may fail a rule and still be
    // kept; only what excludes it is a reason it is missing.
    std::vector<TReason> reasons;
    std::string why;
    if (run_->play.conditions.AnyOn() || run_->play.conditions.tolerance > 0) {
        const TExplanation explanation =
            ExplainNumber(run_->digits, run_->kill, run_->banker, run_->play.conditions, candidate);
        if (!explanation.kept) {
            reasons = explanation.reasons;
            why = JoinReasons(reasons);
            if (const std::string tolerance = explanation.ToleranceText(); !tolerance.empty())
                why += Ansi("；") + tolerance;
        }
    } else {
        reasons = ExplainNumber(run_->digits, run_->kill, run_->banker, candidate);
        why = JoinReasons(reasons);
    }
    if (outcome == TCheckOutcome::Hit)
        return reasons.empty()
                   ? FormatMessage(Ansi("%s 在缩水结果中"), number)
                   : FormatMessage(Ansi("%s 在结果框中，但按上次过滤的条件应排除：%s"), {number, why});
    if (!reasons.empty())
        return FormatMessage(Ansi("%s：%s"), {number, why});
    // The rules let it pass, so only an edit of the box can have removed it,
    // unless it is there and only the check text's form missed it (" 000"
    // for the first number of the list).
    if (boxtext.find(number + ' ') != std::string_view::npos)
        return FormatMessage(Ansi("%s 在结果框中；对奖请输入三位号码后加一个空格"), number);
    return FormatMessage(Ansi("%s 符合上次过滤的条件，但结果框已被修改，其中没有它"), number);
}

} // namespace vostrel::form
