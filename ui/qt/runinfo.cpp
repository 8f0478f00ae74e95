#include "runinfo.h"

#include <QStringList>

#include "explain.h"
#include "u_public.h"

namespace vostrel {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Money as a player reads it: whole yuan without decimals, else two.
QString Yuan(double amount)
{
    const double rounded = static_cast<double>(static_cast<long long>(amount));
    return rounded == amount ? QString::number(static_cast<long long>(amount))
                             : QString::number(amount, 'f', 2);
}

// One decimal where it tells something: 18.3%, but 52%.
QString Percent(double fraction)
{
    QString text = QString::number(fraction * 100, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text + QLatin1Char('%');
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

void TRunMemory::Remember(const TPrevDigits &digits, std::string_view killfield, std::string_view bankerfield)
{
    // The compact forms the engine reads: a pasted kill text of megabytes is
    // not kept, and no tooltip scans it again.
    run_.emplace(TRun{digits, TKillPairs(killfield), TBankerDigits(bankerfield)});
    verdictText_.clear();
    verdictTip_.clear();
}

QString TRunMemory::CountTooltip(int count) const
{
    if (!run_)
        return {};
    const double cost = count * kTicketPrice;
    const TRuleStats stats = ComputeRuleStats(run_->digits, run_->kill, run_->banker);
    static const char *const kRuleNames[kRuleCount] = {"大小全反", "奇偶全反", "杀二码", "胆码"};

    QStringList lines;
    lines << QStringLiteral("共 %1 注").arg(count);
    lines << QStringLiteral("花费：%1 元（每注 %2 元）").arg(Yuan(cost), Yuan(kTicketPrice));
    lines << QStringLiteral("下期号码在其中的机会：%1").arg(Percent(count / 1000.0));
    lines << QStringLiteral("直选奖金：%1 元").arg(Yuan(kStraightPrize));
    // The chance of a hit is count/1000 whatever the rules, so the expected
    // prize is a fixed share of the cost: the rules cannot raise it.
    lines << QStringLiteral("期望回报：%1 元，是花费的 %2，与规则无关")
                 .arg(Yuan(count / 1000.0 * kStraightPrize), Percent(kStraightPrize / (1000 * kTicketPrice)));
    lines << QStringLiteral("各规则排除（单独 / 依次）：");
    for (int rule = 0; rule < kRuleCount; ++rule)
        lines << QStringLiteral("  %1：%2 / %3")
                     .arg(QString::fromUtf8(kRuleNames[rule]))
                     .arg(stats.alone[static_cast<std::size_t>(rule)])
                     .arg(stats.further[static_cast<std::size_t>(rule)]);
    return lines.join(QLatin1Char('\n'));
}

QString TRunMemory::CheckTooltip(TCheckOutcome outcome, std::string_view drawtext, std::string_view boxtext,
                                 const QString &checkText)
{
    if (!run_)
        return {};
    switch (outcome) {
    case TCheckOutcome::Hit:
    case TCheckOutcome::Miss:
        verdictText_ = checkText;
        verdictTip_ = Verdict(outcome, drawtext, boxtext);
        return verdictTip_;
    case TCheckOutcome::Clear:
        verdictText_.clear();
        verdictTip_.clear();
        return {};
    case TCheckOutcome::NoChange:
        break;
    }
    return checkText == verdictText_ ? verdictTip_ : QString();
}

QString TRunMemory::Verdict(TCheckOutcome outcome, std::string_view drawtext, std::string_view boxtext) const
{
    const int candidate = CheckedCandidate(drawtext);
    if (candidate < 0)
        return outcome == TCheckOutcome::Hit
                   ? QStringLiteral("“%1”在结果框中").arg(FromAnsi(drawtext))
                   : QStringLiteral("“%1”不是三位号码；对奖请输入三位号码和一个空格").arg(FromAnsi(drawtext));

    const QString number = FromAnsi(CandidateText(candidate));
    const std::vector<TReason> reasons = ExplainNumber(run_->digits, run_->kill, run_->banker, candidate);
    const QString why = FromAnsi(JoinReasons(reasons));
    if (outcome == TCheckOutcome::Hit)
        return reasons.empty()
                   ? QStringLiteral("%1 在缩水结果中").arg(number)
                   : QStringLiteral("%1 在结果框中，但按上次过滤的条件应排除：%2").arg(number, why);
    if (!reasons.empty())
        return QStringLiteral("%1：%2").arg(number, why);
    // The rules let it pass, so only an edit of the box can have removed it,
    // unless it is there and only the check text's form missed it (" 000"
    // for the first number of the list).
    if (boxtext.find(CandidateText(candidate) + ' ') != std::string_view::npos)
        return QStringLiteral("%1 在结果框中；对奖请输入三位号码后加一个空格").arg(number);
    return QStringLiteral("%1 符合上次过滤的条件，但结果框已被修改，其中没有它").arg(number);
}

} // namespace vostrel
