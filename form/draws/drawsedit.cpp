/*
 * Helpers for entering draws by hand. They propose the next draw's issue and date, read the typed
 * fields into a draw entry, note a date that is out of order with its neighbours, and build the
 * status line and gap list for the draws held. None of them changes the draws it is given.
 */
#include "drawsedit.h"

#include <algorithm>
#include <cstdio>

#include "ansicodec.h"
#include "form/session/historyload.h"
#include "history_detail.h"
#include "ledger.h"
#include "texts.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

// A tooltip wider than this many runs is hard to read; past the last line
// the runs are only counted.
constexpr std::size_t kRunsPerLine = 6;
constexpr std::size_t kRunsShown = 60;

} // namespace

TDrawProposal ProposedDraw(const TDraws &draws, TDay today)
{
    TDrawProposal proposal;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
    proposal.date = date;
    if (draws.entries.empty())
        return proposal;
    // Draws entered by hand after a pause are past ones: the one after the
    // latest known date was drawn the day after it, not today.
    const std::string next = DayAfter(draws.entries.back().date);
    // ISO dates compare as text, so the day after the latest draw replaces today only when it is
    // earlier. An empty result from DayAfter leaves today.
    if (!next.empty() && next < proposal.date)
        proposal.date = next;
    // The latest draw alone says what follows it: a history of one is
    // cheap to make however long the draws are.
    TDraws latest;
    latest.entries.push_back(draws.entries.back());
    proposal.issue = ProposedIssue(HistoryOfDraws(latest), latest.entries.back().draw);
    return proposal;
}

TTypedDraw ReadTypedDraw(std::string_view issue, std::string_view draw, std::string_view date)
{
    TTypedDraw typed;
    const auto refuse = [&typed](TDrawField field, std::string_view why) {
        typed.entry = {};
        typed.field = field;
        typed.error = Ansi(why);
        return typed;
    };
    issue = Trim(issue);
    if (!IsLedgerIssue(issue))
        return refuse(TDrawField::Issue, "期号只用数字，如 2026224");
    typed.entry.issue = issue;
    typed.entry.number = *detail::IssueNumber(issue);
    WidenIssue(typed.entry);
    const std::optional<TPrevDigits> digits = detail::DrawOfField(draw);
    if (!digits)
        return refuse(TDrawField::Draw, "开奖号码是三位数字，如 581 或 5 8 1");
    typed.entry.draw = (*digits)[0] * 100 + (*digits)[1] * 10 + (*digits)[2];
    date = Trim(date);
    // A blank date is allowed and is stored empty.
    if (!date.empty() && !IsIsoDate(date))
        return refuse(TDrawField::Date, "开奖日期写成 2026-08-20 的样子，不知道就留空");
    typed.entry.date = date;
    return typed;
}

std::string DateOrderNote(const TDraws &draws, const TDrawEntry &entry)
{
    if (entry.date.empty())
        return {};
    const std::vector<TDrawEntry> &held = draws.entries;
    // held is searched as sorted by number, and at is the first entry with this number or a later
    // one.
    const auto at = std::lower_bound(held.begin(), held.end(), entry.number,
                                     [](const TDrawEntry &e, std::int64_t n) { return e.number < n; });
    // ISO dates sort as text.
    for (auto before = at; before != held.begin();)
        if (!(--before)->date.empty()) {
            if (entry.date < before->date)
                return FormatMessage(Ansi("注意：第 %s 期的日期 %s 早于前面第 %s 期的 %s"),
                                     {entry.issue, entry.date, before->issue, before->date});
            break;
        }
    for (auto after = at; after != held.end(); ++after)
        if (after->number != entry.number && !after->date.empty()) {
            if (entry.date > after->date)
                return FormatMessage(Ansi("注意：第 %s 期的日期 %s 晚于后面第 %s 期的 %s"),
                                     {entry.issue, entry.date, after->issue, after->date});
            break;
        }
    return {};
}

TDrawsStatus DrawsStatusOf(const TDrawsCheck &check)
{
    TDrawsStatus status;
    if (check.draws == 0) {
        status.line = Ansi("还没有开奖数据：输入期号和开奖号码后按“添加”，或按“粘贴”放入复制来的开奖结果，"
                           "或按“导入文件…”");
        return status;
    }
    status.line = DrawsSummaryText(check);
    if (check.gaps.empty())
        return status;
    status.line += FormatMessage(Ansi("；缺 %s 期"), GroupedCount(check.missing));
    // At most 60 runs are listed, six to a line, and the rest are only counted. For example, 75
    // runs give ten lines, then a count of 15.
    const std::size_t shown = std::min(check.gaps.size(), kRunsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            status.gaps += i % kRunsPerLine == 0 ? std::string("\n") : Ansi("、");
        status.gaps += DrawsGapText(check.gaps[i]);
    }
    if (shown < check.gaps.size())
        status.gaps += FormatMessage(Ansi("\n…另有 %s 段"),
                                     GroupedCount(static_cast<std::int64_t>(check.gaps.size() - shown)));
    return status;
}

} // namespace vostrel::form
