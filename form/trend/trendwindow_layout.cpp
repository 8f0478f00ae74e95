// The trend window's controls, what each is and where it stands, for every
// front end.
#include <algorithm>

#include "trendwindow.h"

namespace vostrel::form {

namespace {

constexpr TControlEntry Entry(TTrControl c)
{
    using enum TTrControl;
    using enum TControlKind;
    // clang-format off
    switch (c) {
    case lblspan:   return {c, "lblspan",   Label, "期数："};
    case rad30:     return {c, "rad30",     Radio, "近 30 期", On<&Tfrmtrend::SpanChanged>};
    case rad50:     return {c, "rad50",     Radio, "近 50 期", On<&Tfrmtrend::SpanChanged>};
    case rad100:    return {c, "rad100",    Radio, "近 100 期", On<&Tfrmtrend::SpanChanged>};
    case radall:    return {c, "radall",    Radio, "全部", On<&Tfrmtrend::SpanChanged>};
    case grdtrend:  return {c, "grdtrend",  Table, ""};
    case lblmiss:   return {c, "lblmiss",   Label, "遗漏："};
    case raddigits: return {c, "raddigits", Radio, "数字", On<&Tfrmtrend::MissKindChanged>};
    case radsums:   return {c, "radsums",   Radio, "和值", On<&Tfrmtrend::MissKindChanged>};
    case radspans:  return {c, "radspans",  Radio, "跨度", On<&Tfrmtrend::MissKindChanged>};
    case radforms:  return {c, "radforms",  Radio, "形态", On<&Tfrmtrend::MissKindChanged>};
    case grdmiss:   return {c, "grdmiss",   Table, "", nullptr, kStretch};
    case chtsums:   return {c, "chtsums",   Chart, ""};
    case lblhonest: return {c, "lblhonest", Label, "", nullptr, kWraps | kAtTop};
    case lblstatus: return {c, "lblstatus", Label, ""};
    }
    // clang-format on
    throw "a control without an entry"; // not a constant: fails the build
}

constexpr std::array<TControlEntry, kTrControlCount> kTrTable = TableOf<TTrControl, kTrControlCount>(Entry);

} // namespace

const TControlEntry &TrEntry(TTrControl control)
{
    return kTrTable[static_cast<std::size_t>(control)];
}

std::array<TRect, kTrControlCount> TrendLayout(int clientWidth, int clientHeight, int dpi)
{
    using enum TTrControl;
    const auto px = [dpi](int pixels) { return Scale(pixels, dpi); };
    const int margin = px(9), gap = px(6), row = px(23);
    std::array<TRect, kTrControlCount> at{};
    const auto place = [&at](TTrControl c, int left, int top, int width, int height) {
        at[static_cast<std::size_t>(c)] = {left, top, std::max(0, width), std::max(0, height)};
    };
    const int right = clientWidth - margin;

    // At the bottom the status line, and over it the honest words, three
    // lines high so that they wrap at the least width without being cut.
    const int status = clientHeight - margin - row;
    place(lblstatus, margin, status, right - margin, row);
    const int honestHeight = px(54);
    const int honest = status - gap - honestHeight;
    place(lblhonest, margin, honest, right - margin, honestHeight);

    // The chart of every draw across the window, wide enough at the first
    // size for every place's ten columns; under it the miss table, every
    // column in sight at the first size, beside the sums' chart. The span
    // chosen over the chart holds for the miss table too.
    const int label = px(56), spanRadio = px(80), missRadio = px(60);
    place(lblspan, margin, margin + px(4), label, row - px(4));
    for (std::size_t i = 0; i < kSpanRadios.size(); ++i)
        place(kSpanRadios[i], margin + label + static_cast<int>(i) * spanRadio, margin, spanRadio, row);

    const int top = margin + row + gap;
    const int middle = std::max(0, honest - gap - top);
    const int trendHeight = middle * 11 / 20;
    place(grdtrend, margin, top, right - margin, trendHeight);

    const int missTop = top + trendHeight + gap;
    const int side = std::clamp(clientWidth - 2 * margin - gap - px(700), px(300), px(440));
    const int missRight = right - side - gap;
    place(lblmiss, margin, missTop + px(4), label - px(12), row - px(4));
    for (std::size_t i = 0; i < kMissRadios.size(); ++i)
        place(kMissRadios[i], margin + label - px(12) + static_cast<int>(i) * missRadio, missTop, missRadio,
              row);
    const int missTable = missTop + row + gap;
    place(grdmiss, margin, missTable, missRight - margin, honest - gap - missTable);
    place(chtsums, missRight + gap, missTop, side, honest - gap - missTop);
    return at;
}

} // namespace vostrel::form
