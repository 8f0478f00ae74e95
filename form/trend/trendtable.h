// The trend chart (走势图) as the table both windows show: one row a draw,
// running down in time as players read such charts, the newest draw last,
// and for every place and digit either the digit, where it came in that
// draw, or the draws it has been missing; under the draws the rows of their
// statistics. A front end shows it as a virtual list asking only for the rows
// on screen, so every draw of a long history costs nothing to show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "trend.h"

namespace vostrel::form {

// How many of the newest draws the chart shows: 30 when the window opens.
enum class TTrendSpan { Last30, Last50, Last100, All };
inline constexpr int kTrendSpanCount = 4;
inline constexpr TTrendSpan kDefaultTrendSpan = TTrendSpan::Last30;
// The choice's text (GBK): 近 30 期 … 全部.
std::string TrendSpanText(TTrendSpan span);
// The draws it takes; 0 for all of them.
int TrendSpanDraws(TTrendSpan span);

enum class TTrendCell {
    Plain,
    Drawn, // the digit came at this place in this draw: marked in its place's colour
    Stat,  // a statistics row under the draws
};

// The statistics rows under the draws shown, in their order.
enum class TTrendStat { Count, AverageMiss, MaxMiss, MaxRun };
inline constexpr int kTrendStatCount = 4;

struct TRgb {
    unsigned char r, g, b;
};

class TTrendTable {
public:
    // Issue and draw, ten digit columns for each place (百位, 十位, 个位 in
    // turn), then the draw's sum, span and form.
    enum TColumn { kIssue, kDraw, kDigits, kSum = kDigits + 30, kSpan, kForm, kColumns };
    static int Columns() { return kColumns; }

    static std::string Header(int column); // GBK; a digit column's is its digit
    // The place a digit column belongs to (0 百位, 1 十位, 2 个位), -1 for the
    // others; and the header over the place's ten columns (GBK).
    static int PlaceOf(int column);
    static std::string PlaceHeader(int place);
    // Each place's own colour: its drawn digits, and the band over its
    // columns in a pale tint of it, so the eye follows one place down.
    static TRgb PlaceColour(int place);
    static TRgb PlaceTint(int place);
    static TRgb StatTint();
    // What a statistics row counts (GBK), for its tooltip.
    static std::string StatTip(TTrendStat stat);
    static int ColumnChars(int column); // width in digit widths
    static bool Centred(int) { return true; }

    // Reads the history until the next call; the caller keeps it alive. The
    // running misses are counted from the history's first draw, whatever the
    // span shows.
    void Set(const THistory *history, TTrendSpan span = kDefaultTrendSpan);
    // Another span of the same history.
    void SetSpan(TTrendSpan span);
    TTrendSpan Span() const { return span_; }

    // The draws shown, then, when there are any, the statistics rows.
    int Rows() const { return shown_ > 0 ? shown_ + kTrendStatCount : 0; }
    int DrawRows() const { return shown_; }
    // Row 0 is the oldest draw shown, row DrawRows() - 1 the newest. Text in
    // GBK. A row past the end, which a list may still ask for while it
    // learns of a narrower span, is empty.
    std::string Cell(int row, int column) const;
    TTrendCell Kind(int row, int column) const;
    // The index into the history's draws of the draw on this row, or -1.
    int DrawOfRow(int row) const { return Shown(row) ? Row(row).draw : -1; }
    // The statistics row's figure for a place's digit, over the draws shown.
    // The average miss is the draws without the digit over the runs they
    // make ((shown - count) / (count + 1)); the longest miss is the longest
    // one the column shows, the miss it came in with counted.
    double Stat(TTrendStat stat, int place, int digit) const;

    // "共 N 期，FIRST–LAST" over the whole history (GBK), and what the chart
    // shows of it when that is less.
    std::string StatusText() const;

private:
    // Rows are worked out a block at a time from where each digit last came
    // before the block, kept for every block: a screen of rows costs two
    // blocks at most, and a history of two million draws keeps about a
    // megabyte rather than the quarter gigabyte its rows would take.
    static constexpr std::size_t kBlock = 256;

    bool Shown(int row) const { return row >= 0 && row < shown_; }
    // Valid until the next call.
    const TTrendRow &Row(int row) const;
    void CountStats();

    using TPlaceFigures = std::array<std::array<std::int32_t, 10>, 3>;

    const THistory *history_ = nullptr;
    std::vector<TLastSeen> blockStarts_; // before each block's first draw
    mutable std::vector<TTrendRow> block_;
    mutable std::size_t blockIndex_ = 0; // of block_, when it holds rows
    TTrendSpan span_ = kDefaultTrendSpan;
    int shown_ = 0;
    TPlaceFigures counts_{}, maxMisses_{}, maxRuns_{};
};

} // namespace vostrel::form
