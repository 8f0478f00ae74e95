/*
 * Shows a draw history as the trend table's cells, their kinds and the statistics rows under them.
 * Set walks the whole history once in blocks of kBlock draws and keeps only the last-seen state
 * before each block. Row works out one block of rows again from its kept state when it is asked
 * for, and caches that block in block_. SetSpan fixes how many of the newest draws are shown and
 * has CountStats tally the four statistics over them. Cell and Kind answer draw rows through Row,
 * and the rows past shown_ from those statistics.
 */
#include "trendtable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "ansicodec.h"
#include "conditions.h"
#include "texts.h"
#include "trendtext.h"

namespace vostrel::form {

namespace {

// In TTrendSpan order; 0 stands for every draw.
constexpr int kSpanDraws[kTrendSpanCount] = {30, 50, 100, 0};

// In TTrendStat order. A statistics row shows its name in the issue column.
constexpr const char *kStatNames[kTrendStatCount] = {"出现次数", "平均遗漏", "最大遗漏", "最大连出"};
constexpr const char *kStatTips[kTrendStatCount] = {
    "这些期里这个数字在这一位出现的次数",
    "这些期里不出现的期数分成的各段的平均长度：(期数 - 出现次数) / (出现次数 + 1)",
    "这一列显示的最长遗漏，含进入这些期之前已有的遗漏",
    "这些期里连续出现的最多期数",
};

} // namespace

std::string TrendSpanText(TTrendSpan span)
{
    const int draws = TrendSpanDraws(span);
    // For example, Last50 gives "近 50 期", and All, which takes 0 draws, gives "全部".
    return draws ? FormatMessage(Utf8ToAnsi("近 %s 期"), std::to_string(draws)) : Utf8ToAnsi("全部");
}

int TrendSpanDraws(TTrendSpan span)
{
    const auto at = static_cast<std::size_t>(span);
    // A span outside the table takes 0 draws, which reads as all of them.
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
        // A digit column's digit is its offset past kDigits modulo 10. For example, column kDigits
        // + 13 shows "3".
        return PlaceOf(column) >= 0 ? std::string(1, static_cast<char>('0' + (column - kDigits) % 10))
                                    : std::string();
    }
}

int TTrendTable::PlaceOf(int column)
{
    // Each place owns ten columns, and there are 30 between kDigits and kSum. For example, kDigits
    // + 13 gives 13 / 10 = 1, the 十位.
    return column >= kDigits && column < kSum ? (column - kDigits) / 10 : -1;
}

std::string TTrendTable::PlaceHeader(int place)
{
    return place >= 0 && place < 3 ? std::string(msg::kPositionNames[place]) : std::string();
}

TRgb TTrendTable::PlaceColour(int place)
{
    // Any place other than 0 and 1, including -1, takes green.
    switch (place) {
    case 0:
        return {214, 39, 40}; // red
    case 1:
        return {31, 119, 180}; // blue
    default:
        return {44, 140, 44}; // green
    }
}

TRgb TTrendTable::PlaceTint(int place)
{
    switch (place) {
    case 0:
        return {250, 222, 222};
    case 1:
        return {218, 234, 248};
    default:
        return {222, 242, 222};
    }
}

TRgb TTrendTable::StatTint()
{
    return {240, 240, 232};
}

std::string TTrendTable::StatTip(TTrendStat stat)
{
    const auto at = static_cast<std::size_t>(stat);
    return at < std::size(kStatTips) ? Utf8ToAnsi(kStatTips[at]) : std::string();
}

int TTrendTable::ColumnChars(int column)
{
    switch (column) {
    case kIssue:
        return 8; // 出现次数 under the issues
    case kDraw:
        return 6; // its header: 开奖号码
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
    // The block starts are rebuilt below, one per block of the new history.
    blockStarts_.clear();
    // Rows of the history before: another of the same length would read them.
    block_.clear();
    blockIndex_ = 0;
    const std::size_t total = history ? history->draws.size() : 0;
    TLastSeen lastAt{};
    // A history of 600 draws keeps the states before draws 0, 256 and 512: three entries. An empty
    // or null history keeps none, and its span shows nothing.
    for (std::size_t first = 0; first < total; first += kBlock) {
        blockStarts_.push_back(lastAt);
        // No vector is passed for rows, so only the state carried in lastAt is kept from this
        // pass.
        StepTrendRows(*history, first, first + kBlock, lastAt, nullptr);
    }
    SetSpan(span);
}

void TTrendTable::SetSpan(TTrendSpan span)
{
    span_ = span;
    const std::size_t total = history_ ? history_->draws.size() : 0;
    const int wanted = TrendSpanDraws(span);
    // For example, Last100 over 40 draws shows 40, and All shows every draw. A null history shows
    // 0.
    shown_ = static_cast<int>(wanted == 0 ? total : std::min(total, static_cast<std::size_t>(wanted)));
    CountStats();
}

void TTrendTable::CountStats()
{
    counts_ = {};
    maxMisses_ = {};
    maxRuns_ = {};
    // With nothing shown the figures stay zero. Row is not called, since it needs at least one
    // draw shown.
    if (shown_ == 0)
        return;
    // Where each digit last came, as an index into the draws: the first
    // row's misses carry it in from before the span. Only the three digits
    // drawn change anything, so a span of every draw costs three steps a draw.
    const auto from = static_cast<std::int64_t>(history_->draws.size()) - shown_;
    const auto end = static_cast<std::int64_t>(history_->draws.size());
    std::array<std::array<std::int64_t, 10>, 3> last{};
    TPlaceFigures run{};
    const TTrendRow &first = Row(0);
    // A digit missing 4 on row 0, where from = 100, was last seen at draw 96. A digit drawn on row
    // 0 has a miss of 0, so last equals from. Its first step below then gives a miss of -1, which
    // cannot raise a maximum that starts at 0.
    for (std::size_t place = 0; place < 3; ++place)
        for (std::size_t digit = 0; digit < 10; ++digit)
            last[place][digit] = from - first.misses[place][digit];
    const auto longer = [](std::int32_t &most, std::int64_t value) {
        // The count is clamped to INT32_MAX before it is narrowed into the 32-bit figures.
        most = std::max(most, static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX)));
    };
    for (std::int64_t i = from; i < end; ++i) {
        const TDraw &draw = history_->draws[static_cast<std::size_t>(i)];
        for (std::size_t place = 0; place < 3; ++place) {
            const auto digit = static_cast<std::size_t>(draw.digits[place]);
            std::int64_t &at = last[place][digit];
            // With last = 96 and the digit coming again at i = 103, row 102 showed a miss of 102 -
            // 96 = 6, and that is the value tested here.
            longer(maxMisses_[place][digit], i - 1 - at); // the miss on the row before
            // The run goes on only if the digit also came on the draw just before. Otherwise it
            // starts again at 1.
            run[place][digit] = at == i - 1 ? run[place][digit] + 1 : 1;
            maxRuns_[place][digit] = std::max(maxRuns_[place][digit], run[place][digit]);
            ++counts_[place][digit];
            at = i;
        }
    }
    // The miss still open on the newest row counts too. For example, a digit last seen at end - 5
    // shows 4 there. A digit not drawn in the span keeps the last-seen value carried in from row
    // 0.
    for (std::size_t place = 0; place < 3; ++place)
        for (std::size_t digit = 0; digit < 10; ++digit)
            longer(maxMisses_[place][digit], end - 1 - last[place][digit]);
}

double TTrendTable::Stat(TTrendStat stat, int place, int digit) const
{
    if (place < 0 || place >= 3 || digit < 0 || digit >= 10)
        return 0;
    const auto p = static_cast<std::size_t>(place), d = static_cast<std::size_t>(digit);
    switch (stat) {
    case TTrendStat::Count:
        return counts_[p][d];
    case TTrendStat::AverageMiss:
        // For example, 30 draws shown with a count of 2 gives 28 / 3 ≈ 9.33. A count of 0 gives
        // shown_.
        return static_cast<double>(shown_ - counts_[p][d]) / (counts_[p][d] + 1);
    case TTrendStat::MaxMiss:
        return maxMisses_[p][d];
    case TTrendStat::MaxRun:
        return maxRuns_[p][d];
    }
    // A stat outside the four enumerators gives 0.
    return 0;
}

const TTrendRow &TTrendTable::Row(int row) const
{
    // Row 0 is draw total - shown_. For example, with 1000 draws and 30 shown, row 5 is draw 975.
    // That lies in block 975 / 256 = 3, at offset 207.
    const std::size_t draw =
        history_->draws.size() - static_cast<std::size_t>(shown_) + static_cast<std::size_t>(row);
    const std::size_t index = draw / kBlock;
    // The empty test is needed after Set: blockIndex_ is 0 then, and it would otherwise match a
    // real block 0 that has not been built.
    if (block_.empty() || blockIndex_ != index) {
        // Replacing the block invalidates every reference an earlier call returned.
        block_.clear();
        TLastSeen lastAt = blockStarts_[index];
        StepTrendRows(*history_, index * kBlock, (index + 1) * kBlock, lastAt, &block_);
        blockIndex_ = index;
    }
    return block_[draw - index * kBlock];
}

std::string TTrendTable::Cell(int row, int column) const
{
    if (shown_ > 0 && row >= shown_ && row < Rows()) {
        // The rows after the draws map in order onto the four TTrendStat values.
        const auto stat = static_cast<TTrendStat>(row - shown_);
        if (column == kIssue)
            return Utf8ToAnsi(kStatNames[row - shown_]);
        const int place = PlaceOf(column);
        if (place < 0)
            return {};
        // Whole draws, as the misses above them: a tenth of a draw tells a
        // player nothing.
        return std::to_string(std::lround(Stat(stat, place, (column - kDigits) % 10)));
    }
    if (!Shown(row))
        return {};
    // Row is called once, so r stays valid through the switch.
    const TTrendRow &r = Row(row);
    const TDraw &draw = history_->draws[static_cast<std::size_t>(r.draw)];
    switch (column) {
    case kIssue:
        return THistory::Issue(draw);
    case kDraw:
        // For example, digits {1, 0, 7} show as "107".
        return {static_cast<char>('0' + draw.digits[0]), static_cast<char>('0' + draw.digits[1]),
                static_cast<char>('0' + draw.digits[2])};
    case kSum:
        return std::to_string(r.sum);
    case kSpan:
        return std::to_string(r.span);
    case kForm:
        // A form value past the names shows nothing.
        return r.form < kFormValues ? std::string(msg::kFormNames[r.form]) : std::string();
    default:
        break;
    }
    const int place = PlaceOf(column);
    if (place < 0)
        return {};
    const int digit = (column - kDigits) % 10;
    const std::int32_t miss = r.misses[static_cast<std::size_t>(place)][static_cast<std::size_t>(digit)];
    // A drawn digit shows itself. Any other digit shows its miss, so digit 7 missing 12 draws
    // shows "12".
    return miss == 0 ? std::string(1, static_cast<char>('0' + digit)) : std::to_string(miss);
}

TTrendCell TTrendTable::Kind(int row, int column) const
{
    // Statistics rows take the statistics kind in every column, the issue column included.
    if (shown_ > 0 && row >= shown_ && row < Rows())
        return TTrendCell::Stat;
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
    // For example, 2000 draws with Last30 chosen append "，走势图显示最近 30 期".
    if (static_cast<std::size_t>(shown_) < total)
        text += FormatMessage(Utf8ToAnsi("，走势图显示最近 %s 期"), std::to_string(shown_));
    return text;
}

} // namespace vostrel::form
