/*
 * Builds the trend window's table of draws, newest first, with issue, digits, sum, span, form and,
 * for each place, a column per digit showing how many draws since that digit last came there. Set
 * walks the whole history once and keeps only the miss counters at the start of each block of
 * kBlock draws; Row later replays a single block from its saved counters and caches it. Set must
 * run before SetSpan, Row, Cell or Kind, since they read history_ and blockStarts_.
 */
#include "trendtable.h"

#include <algorithm>
#include <iterator>

#include "ansicodec.h"
#include "conditions.h"
#include "texts.h"
#include "trendtext.h"

namespace vostrel::form {

namespace {

// Draws per span, indexed by TTrendSpan; 0 means every draw.
constexpr int kSpanDraws[kTrendSpanCount] = {30, 50, 100, 0};

} // namespace

std::string TrendSpanText(TTrendSpan span)
{
    const int draws = TrendSpanDraws(span);
    // A span with a draw count gets the recent-N caption; a count of 0 gets the all-draws caption.
    return draws ? FormatMessage(Utf8ToAnsi("近 %s 期"), std::to_string(draws)) : Utf8ToAnsi("全部");
}

int TrendSpanDraws(TTrendSpan span)
{
    const auto at = static_cast<std::size_t>(span);
    // A span outside the table yields 0, which every caller reads as all draws.
    return at < std::size(kSpanDraws) ? kSpanDraws[at] : 0;
}

std::string TTrendTable::Header(int column)
{
    switch (column) {
    case kIssue:
        return Utf8ToAnsi("期号");
    case kDraw:
        return Utf8ToAnsi("开奖号码");
    case kSum:
        return std::string(msg::kConditionNames[kCondSum]);
    case kSpan:
        return std::string(msg::kConditionNames[kCondSpan]);
    case kForm:
        return std::string(msg::kConditionNames[kCondForm]);
    default:
        // Digit columns run ten per place from kDigits, so column kDigits+13 is place 1, digit 3,
        // and its header is "3".
        return PlaceOf(column) >= 0 ? std::string(1, static_cast<char>('0' + (column - kDigits) % 10))
                                    : std::string();
    }
}

int TTrendTable::PlaceOf(int column)
{
    // Only columns before kSum are digit columns; any other column gives -1.
    return column >= kDigits && column < kSum ? (column - kDigits) / 10 : -1;
}

std::string TTrendTable::PlaceHeader(int place)
{
    return place >= 0 && place < 3 ? std::string(msg::kPositionNames[place]) : std::string();
}

int TTrendTable::ColumnChars(int column)
{
    switch (column) {
    case kIssue:
        return 10;
    case kDraw:
        return 9;
    case kSum:
    case kSpan:
    case kForm:
        return 5;
    default:
        return 3; // a miss of a few hundred draws
    }
}

void TTrendTable::Set(const THistory *history, TTrendSpan span)
{
    history_ = history;
    blockStarts_.clear();
    block_.clear();
    const std::size_t total = history ? history->draws.size() : 0;
    TLastSeen lastAt{};
    // Counting pass only: a null row buffer keeps no rows, and lastAt carries the counters into
    // the next block's checkpoint.
    for (std::size_t first = 0; first < total; first += kBlock) {
        blockStarts_.push_back(lastAt);
        StepTrendRows(*history, first, first + kBlock, lastAt, nullptr);
    }
    SetSpan(span);
}

void TTrendTable::SetSpan(TTrendSpan span)
{
    span_ = span;
    const std::size_t total = history_ ? history_->draws.size() : 0;
    const int wanted = TrendSpanDraws(span);
    // With 40 draws, a 50-draw span shows 40; span 0 shows all.
    shown_ = static_cast<int>(wanted == 0 ? total : std::min(total, static_cast<std::size_t>(wanted)));
}

const TTrendRow &TTrendTable::Row(int row) const
{
    // Row 0 is the newest draw. Row must be less than the draw count, which Cell and Kind check
    // through Shown.
    const std::size_t draw = history_->draws.size() - 1 - static_cast<std::size_t>(row);
    const std::size_t index = draw / kBlock;
    // Only one block is cached, so rows read in order from the same block replay nothing after the
    // first.
    if (block_.empty() || blockIndex_ != index) {
        block_.clear();
        TLastSeen lastAt = blockStarts_[index];
        StepTrendRows(*history_, index * kBlock, (index + 1) * kBlock, lastAt, &block_);
        blockIndex_ = index;
    }
    return block_[draw - index * kBlock];
}

std::string TTrendTable::Cell(int row, int column) const
{
    if (!Shown(row))
        return {};
    const TTrendRow &r = Row(row);
    const TDraw &draw = history_->draws[static_cast<std::size_t>(r.draw)];
    switch (column) {
    case kIssue:
        return THistory::Issue(draw);
    case kDraw:
        return {static_cast<char>('0' + draw.digits[0]), static_cast<char>('0' + draw.digits[1]),
                static_cast<char>('0' + draw.digits[2])};
    case kSum:
        return std::to_string(r.sum);
    case kSpan:
        return std::to_string(r.span);
    case kForm:
        return r.form < kFormValues ? std::string(msg::kFormNames[r.form]) : std::string();
    default:
        break;
    }
    const int place = PlaceOf(column);
    if (place < 0)
        return {};
    const int digit = (column - kDigits) % 10;
    const std::int32_t miss = r.misses[static_cast<std::size_t>(place)][static_cast<std::size_t>(digit)];
    // A miss of 0 means the digit came in this draw, so the cell shows the digit itself rather
    // than 0.
    return miss == 0 ? std::string(1, static_cast<char>('0' + digit)) : std::to_string(miss);
}

TTrendCell TTrendTable::Kind(int row, int column) const
{
    const int place = PlaceOf(column);
    if (place < 0 || !Shown(row))
        return TTrendCell::Plain;
    const int digit = (column - kDigits) % 10;
    return Row(row).misses[static_cast<std::size_t>(place)][static_cast<std::size_t>(digit)] == 0
               ? TTrendCell::Drawn
               : TTrendCell::Plain;
}

std::string TTrendTable::StatusText() const
{
    const std::size_t total = history_ ? history_->draws.size() : 0;
    if (total == 0)
        return TrendStatusLine(0, {}, {});
    std::string text = TrendStatusLine(static_cast<int>(total), THistory::Issue(history_->draws.front()),
                                       THistory::Issue(history_->draws.back()));
    // The shown count is added only when the span hides older draws.
    if (static_cast<std::size_t>(shown_) < total)
        text += FormatMessage(Utf8ToAnsi("，走势图显示最近 %s 期"), std::to_string(shown_));
    return text;
}

} // namespace vostrel::form
