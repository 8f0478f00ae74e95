/*
 * Fills and serves the miss table model: Set copies one kind of the trend's figures into rows and
 * works out, for each row, the chance of so long a miss and the chance in one draw. Header,
 * HeaderTip and Cell turn a column into a field through FieldOf, which shifts the column by one in
 * the tables without a place column, so one switch on the field serves all four kinds. Sorting
 * only reorders order_, the index into rows_, so rows_ keeps its natural order and Set resets both
 * the index and the sort state.
 */
#include "misstable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "ansicodec.h"
#include "conditions.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// Every expected count with one decimal, so that a column of them reads
// alike: the counts beside them are whole draws.
std::string Decimal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    // "%.1f" prints a small negative value such as -0.04 as "-0.0"; that is shown as "0.0", so a
    // column never shows a signed zero.
    return std::string(buffer) == "-0.0" ? std::string("0.0") : std::string(buffer);
}

// A value's chance in one draw, ways in 1000: 10%, 7.5%, 0.1%.
std::string NextChanceText(double chance)
{
    char buffer[32];
    const double percent = chance * 100;
    // The precision is 0 when the percent is whole to within 1e-9 and 1 otherwise: 0.1 gives
    // "10%", 0.075 gives "7.5%" and 0.001 gives "0.1%".
    std::snprintf(buffer, sizeof buffer, "%.*f%%", std::fabs(percent - std::round(percent)) < 1e-9 ? 0 : 1,
                  percent);
    return buffer;
}

// As the command-line tool writes it: one decimal, two below 1%, and a
// chance too small for two decimals said as such rather than as 0.
std::string ChanceText(double chance)
{
    const double percent = chance * 100;
    // Below 0.005% two decimals would print 0.00, so the text for under one in 10000 is used
    // instead: 0.9 to the 100th is about 2.66e-5, which is 0.00266%.
    if (percent < 0.005)
        return std::string(msg::kBtUnderOneIn10000) + '%';
    char buffer[32];
    // One decimal from 1% up, two below it: 0.9 to the 30th is about 0.0424 and prints "4.2%"; 0.9
    // to the 50th is about 0.00515 and prints "0.52%".
    std::snprintf(buffer, sizeof buffer, "%.*f%%", percent >= 1 ? 1 : 2, percent);
    return buffer;
}

} // namespace

std::string TMissTable::Header(int column) const
{
    if (column < 0 || column >= Columns())
        return {};
    // In the tables without a place column, column 0 is kValue, so the same cases serve every
    // kind.
    switch (FieldOf(column)) {
    case kPlace:
        return Utf8ToAnsi("位置");
    case kValue:
        switch (kind_) {
        case TMissKind::Digits:
            return Utf8ToAnsi("数字");
        case TMissKind::Sums:
            return std::string(msg::kConditionNames[kCondSum]);
        case TMissKind::Spans:
            return std::string(msg::kConditionNames[kCondSpan]);
        case TMissKind::Forms:
            return std::string(msg::kConditionNames[kCondForm]);
        }
        // Reached only for a kind_ that the inner switch does not list.
        return {};
    case kCount:
        return Utf8ToAnsi("出现次数");
    case kExpected:
        return Utf8ToAnsi("随机预期");
    case kCurrentMiss:
        return Utf8ToAnsi("当前遗漏");
    case kMaxMiss:
        return Utf8ToAnsi("最长遗漏");
    case kChance:
        return Utf8ToAnsi("遗漏这么久的机会");
    case kNextChance:
        return Utf8ToAnsi("下期机会");
    }
    return {};
}

std::string TMissTable::HeaderTip(int column) const
{
    // Fields with no case here, such as the place, value and count, get an empty tip because their
    // header says enough.
    switch (FieldOf(column)) {
    case kExpected:
        return Utf8ToAnsi(kind_ == TMissKind::Digits ? "开奖随机时应出现的次数：期数的十分之一"
                                                     : "开奖随机时应出现的次数：期数 × q，q 为 1000 "
                                                       "个号码中有这个值的个数除以 1000");
    case kCurrentMiss:
        return Utf8ToAnsi("最近一次出现之后的期数；从未出现时为全部期数");
    case kMaxMiss:
        return Utf8ToAnsi("最长的一段连续不出现的期数，当前遗漏也算在内");
    case kChance:
        return Utf8ToAnsi(kind_ == TMissKind::Digits
                              ? "开奖随机时，一个数字在一个位置上连续遗漏这么多期的机会：0.9 的遗漏期数次方。"
                                "无论遗漏多久，下一期出现的机会仍是十分之一"
                              : "开奖随机时，这个值连续遗漏这么多期的机会：(1-q) 的遗漏期数次方，q 为 1000 "
                                "个号码中有这个值的个数除以 1000。无论遗漏多久，下一期出现的机会仍是 q");
    case kNextChance:
        return Utf8ToAnsi("下一期出现的机会：开奖随机时每一期都一样，与遗漏多久无关，遗漏再久也不是“该出了”");
    default:
        return {};
    }
}

int TMissTable::ColumnChars(TField field)
{
    switch (field) {
    case kPlace:
    case kValue:
        return 4; // 组六
    case kChance:
        return 12; // 不到 0.01%
    default:
        return 8; // four characters of a header
    }
}

// With q = 0.1, a miss of 20 gives 0.9 to the 20th, about 0.122; a miss of 0 gives 1.
double TMissTable::MissChance(double q, int miss)
{
    return std::pow(1 - q, miss);
}

void TMissTable::Set(const TTrend &trend)
{
    rows_.clear();
    const TValueWays &ways = ValueWays();
    const auto add = [&](int place, int value, const TMiss &miss, double chance, double next) {
        rows_.push_back({place, value, miss, chance, next});
    };
    // Digit rows take a next-draw chance of 0.1, one digit in ten at a place; the other kinds take
    // q, the value's ways in 1000, both as their next-draw chance and as the q of MissChance.
    switch (kind_) {
    case TMissKind::Digits:
        for (int place = 0; place < 3; ++place)
            for (int digit = 0; digit < 10; ++digit) {
                const TMiss &miss =
                    trend.places[static_cast<std::size_t>(place)][static_cast<std::size_t>(digit)];
                // The same figure the command-line tool shows beside a digit.
                add(place, digit, miss, DigitMissChance(miss.currentMiss), 0.1);
            }
        break;
    case TMissKind::Sums:
        for (std::size_t v = 0; v < trend.sums.size(); ++v)
            add(0, static_cast<int>(v), trend.sums[v],
                MissChance(ways.sums[v] / 1000.0, trend.sums[v].currentMiss), ways.sums[v] / 1000.0);
        break;
    case TMissKind::Spans:
        for (std::size_t v = 0; v < trend.spans.size(); ++v)
            add(0, static_cast<int>(v), trend.spans[v],
                MissChance(ways.spans[v] / 1000.0, trend.spans[v].currentMiss), ways.spans[v] / 1000.0);
        break;
    case TMissKind::Forms:
        for (std::size_t v = 0; v < trend.forms.size(); ++v)
            add(0, static_cast<int>(v), trend.forms[v],
                MissChance(ways.forms[v] / 1000.0, trend.forms[v].currentMiss), ways.forms[v] / 1000.0);
        break;
    }
    // The old index could point past a new, shorter row list, so the order goes back to the
    // identity and no column counts as sorted.
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    sortColumn_ = -1;
    ascending_ = true;
}

std::string TMissTable::Cell(int row, int column) const
{
    if (row < 0 || row >= Rows() || column < 0 || column >= Columns())
        return {};
    // row is a position in the current sort, so the row is found through order_.
    const TRow &r = rows_[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])];
    switch (FieldOf(column)) {
    case kPlace:
        return std::string(msg::kPositionNames[r.place]);
    case kValue:
        // A form's value is an index into the form names; every other value prints as its number.
        return kind_ == TMissKind::Forms ? std::string(msg::kFormNames[r.value]) : std::to_string(r.value);
    case kCount:
        return std::to_string(r.miss.count);
    case kExpected:
        return Decimal(r.miss.expected);
    case kCurrentMiss:
        return std::to_string(r.miss.currentMiss);
    case kMaxMiss:
        return std::to_string(r.miss.maxMiss);
    case kChance:
        return ChanceText(r.chance);
    case kNextChance:
        return NextChanceText(r.next);
    }
    return {};
}

// The number behind each field, so sorting compares numbers and never cell texts (as text, "10"
// would sort before "9").
double TMissTable::Key(const TRow &row, TField field) const
{
    switch (field) {
    case kPlace:
        return row.place;
    case kValue:
        return row.value;
    case kCount:
        return row.miss.count;
    case kExpected:
        return row.miss.expected;
    case kCurrentMiss:
        return row.miss.currentMiss;
    case kMaxMiss:
        return row.miss.maxMiss;
    case kChance:
        return row.chance;
    case kNextChance:
        return row.next;
    }
    return 0;
}

void TMissTable::Sort(int column, bool ascending)
{
    if (column < 0 || column >= Columns())
        return;
    sortColumn_ = column;
    ascending_ = ascending;
    const TField field = FieldOf(column);
    // Each sort starts again from the natural order, so stable_sort leaves ties in that order and
    // not in the order of the previous sort.
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const double ka = Key(rows_[static_cast<std::size_t>(a)], field);
        const double kb = Key(rows_[static_cast<std::size_t>(b)], field);
        // Descending swaps the operands rather than negating the test, so the comparison stays
        // strict and tied rows still compare equal.
        return ascending ? ka < kb : kb < ka;
    });
}

void TMissTable::HeaderClicked(int column)
{
    // After Set, sortColumn_ is -1, so the first click on any column sorts it ascending.
    Sort(column, column == sortColumn_ ? !ascending_ : true);
}

} // namespace vostrel::form
