/*
 * Turns a ledger and its score into a sortable table. Set takes both and drops the score unless it
 * has one row per entry; without a score, order_ stays empty, so Rows() is 0 and no cell is read.
 * order_ maps each shown row to an entry index, and Cell and EntryOfRow read through it. Every
 * Sort rebuilds order_ from the recorded order, so Set keeps the last chosen column and direction.
 */
#include "ledgertable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "ansicodec.h"
#include "form/session/runmemory.h"
#include "history.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// Three digits with leading zeros, so that 7 reads "007"; a draw is taken to lie within 0..999.
std::string DrawText(int draw)
{
    return {static_cast<char>('0' + draw / 100), static_cast<char>('0' + draw / 10 % 10),
            static_cast<char>('0' + draw % 10)};
}

// "2026-12-12 22:38:03" as 20261212223803: the digits in order sort as time.
std::int64_t TimeKey(std::string_view recorded)
{
    // Separators and other non-digits are skipped; once the key nears the int64 limit, further
    // digits are dropped rather than overflowing.
    std::int64_t key = 0;
    for (char c : recorded)
        if (c >= '0' && c <= '9' && key < std::numeric_limits<std::int64_t>::max() / 10 - 9)
            key = key * 10 + (c - '0');
    return key;
}

std::int64_t IssueKey(std::string_view issue)
{
    // The cap keeps key * 10 + 9 within int64, as in TimeKey.
    std::int64_t key = 0;
    for (char c : issue)
        if (key < std::numeric_limits<std::int64_t>::max() / 10 - 9)
            key = key * 10 + (c - '0');
    return key;
}

std::int64_t Cents(double yuan)
{
    // Whole cents make money an exact integer key: 12.5 yuan sorts as 1250.
    return std::llround(yuan * 100);
}

} // namespace

std::string TLedgerTable::Header(int column)
{
    static const char *const kHeaders[kColumns] = {"编号",     "期号", "玩法", "数量",     "倍数",    "金额",
                                                   "开奖号码", "结果", "奖金", "记录时间", "选号依据"};
    // An index outside the columns gives an empty header rather than reading past the table.
    return column >= 0 && column < kColumns ? Utf8ToAnsi(kHeaders[column]) : std::string();
}

int TLedgerTable::ColumnChars(int column)
{
    // Narrow enough that everything up to 记录时间 shows whole beside the
    // summary at the window's usual size; each still holds its header.
    static const int kChars[kColumns] = {4, 8, 4, 6, 4, 7, 8, 6, 7, 17, 40};
    return column >= 0 && column < kColumns ? kChars[column] : 8;
}

void TLedgerTable::Set(const TLedger *ledger, const TLedgerScore *score)
{
    ledger_ = ledger;
    // A score whose row count differs from the entries' belongs to another ledger and is not used.
    score_ = ledger && score && score->rows.size() == ledger->entries.size() ? score : nullptr;
    // Any size change is undone at once by Sort's iota, which renumbers every place.
    order_.resize(score_ ? ledger_->entries.size() : 0);
    // Scored again, as every price typed does, the rows keep the player's order.
    Sort(sortColumn_, ascending_);
}

std::string TLedgerTable::Cell(int row, int column) const
{
    // row must be below Rows(), which is only above 0 while both ledger and score are held.
    const std::size_t at = static_cast<std::size_t>(EntryOfRow(row));
    const TLedgerEntry &entry = ledger_->entries[at];
    const TLedgerRow &score = score_->rows[at];
    switch (column) {
    case kId:
        return std::to_string(entry.id);
    case kRecorded:
        return entry.recorded;
    case kIssue:
        return entry.issue;
    case kPlay:
        return Utf8ToAnsi(entry.group ? "组选" : "直选");
    case kCount:
        // A group entry counts groups, a straight one numbers: the unit says which.
        return std::to_string(entry.Count()) + Utf8ToAnsi(entry.group ? " 组" : " 注");
    case kMultiple:
        return std::to_string(entry.multiple);
    case kCost:
        return Yuan(score.cost);
    case kDraw:
        return score.draw ? DrawText(*score.draw) : std::string();
    case kResult:
        if (!score.draw)
            return Utf8ToAnsi("待开奖");
        return score.hit ? std::string(msg::kHit) : Utf8ToAnsi("未中");
    case kPrize:
        return score.draw ? Yuan(score.prize) : std::string();
    case kInputs:
        return LedgerInputsText(entry);
    default:
        return {};
    }
}

std::int64_t TLedgerTable::Key(int entryIndex, int column) const
{
    const std::size_t at = static_cast<std::size_t>(entryIndex);
    const TLedgerEntry &entry = ledger_->entries[at];
    const TLedgerRow &score = score_->rows[at];
    switch (column) {
    case kId:
        return entry.id;
    case kRecorded:
        return TimeKey(entry.recorded);
    case kIssue:
        return IssueKey(entry.issue);
    case kPlay:
        return entry.group ? 1 : 0;
    case kCount:
        return entry.Count();
    case kMultiple:
        return entry.multiple;
    case kCost:
        return Cents(score.cost);
    case kDraw:
        // 1000 lies above every three-digit draw, so pending rows would sort last when ascending
        // even without pendingLast.
        return score.draw ? *score.draw : 1000;
    case kResult:
        // Not hit 0, hit 1, pending 2.
        return score.draw ? (score.hit ? 1 : 0) : 2;
    case kPrize:
        // -1 puts pending below every prize, including a prize of 0.
        return score.draw ? Cents(score.prize) : -1;
    default:
        return 0;
    }
}

void TLedgerTable::Sort(int column, bool ascending)
{
    // An unknown column leaves both the order and the remembered sort as they were.
    if (column < 0 || column >= kColumns)
        return;
    sortColumn_ = column;
    ascending_ = ascending;
    // Restarting from the recorded order is what lets stable_sort keep ties in recorded order.
    std::iota(order_.begin(), order_.end(), 0);
    // The inputs column has no numeric key, so its texts are compared byte by byte instead.
    if (column == kInputs) {
        std::vector<std::string> texts(order_.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = LedgerInputsText(ledger_->entries[i]);
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const std::string &ta = texts[static_cast<std::size_t>(a)],
                              &tb = texts[static_cast<std::size_t>(b)];
            return ascending ? ta < tb : tb < ta;
        });
        return;
    }
    std::vector<std::int64_t> keys(order_.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = Key(static_cast<int>(i), column);
    // The pending stand after every draw whichever way the rows go.
    const bool pendingLast = column == kDraw || column == kResult || column == kPrize;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const std::size_t ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
        // Returning pb puts a before b exactly when only b is pending, whatever the direction; two
        // pending rows, or two drawn ones, fall through to their keys.
        if (pendingLast) {
            const bool pa = !score_->rows[ia].draw, pb = !score_->rows[ib].draw;
            if (pa != pb)
                return pb;
        }
        return ascending ? keys[ia] < keys[ib] : keys[ib] < keys[ia];
    });
}

void TLedgerTable::HeaderClicked(int column)
{
    // A click on the sorted column reverses it; any other column starts ascending.
    Sort(column, column == sortColumn_ ? !ascending_ : true);
}

} // namespace vostrel::form
