// Where the back-test window's controls stand, for every front end.
#include "backtestwindow.h"
#include "form/kit/formkit.h"

#include <algorithm>

namespace vostrel::form {

std::array<TRect, kBtControlCount> BacktestLayout(int clientWidth, int clientHeight, int dpi)
{
    using enum TBtControl;
    const auto px = [dpi](int pixels) { return Scale(pixels, dpi); };
    const int margin = px(9), gap = px(6), row = px(23), label = px(72), button = px(96);
    std::array<TRect, kBtControlCount> at{};
    const auto place = [&at](TBtControl c, int left, int top, int width, int height) {
        at[static_cast<std::size_t>(c)] = {left, top, std::max(0, width), std::max(0, height)};
    };

    // Four rows of inputs: a label and a field up to three times over, the
    // buttons at the right; the fields share what the labels leave.
    const int right = clientWidth - margin;
    const int field = std::max(px(40), (right - margin - 3 * label - 3 * gap - button - 3 * gap) / 3);
    const int column[3] = {margin, margin + label + field + 2 * gap, margin + 2 * (label + field + 2 * gap)};
    const int buttonLeft = std::max(column[2] + label + field + gap, right - button);
    const int rows[4] = {margin, margin + row + gap, margin + 2 * (row + gap), margin + 3 * (row + gap)};
    const auto pair = [&](TBtControl caption, TBtControl input, int c, int r) {
        place(caption, column[c], rows[r] + px(4), label - px(4), row - px(4));
        place(input, column[c] + label, rows[r], field, row);
    };
    place(lblfile, column[0], rows[0] + px(4), label - px(4), row - px(4));
    place(edtfile, column[0] + label, rows[0], buttonLeft - gap - column[0] - label, row);
    place(btnopen, buttonLeft, rows[0], right - buttonLeft, row);
    pair(lblkill, edtkill, 0, 1);
    pair(lblbanker, edtbanker, 1, 1);
    pair(lbllast, spnlast, 2, 1);
    pair(lblprice, spnprice, 0, 2);
    pair(lblprize, spnprize, 1, 2);
    place(btnrun, buttonLeft, rows[2], right - buttonLeft, row);
    pair(lblpair, spnpair, 0, 3);
    pair(lbldistinct, spndistinct, 1, 3);
    // The note names the conditions in force, which may take three lines.
    const int noteTop = rows[3] + row + gap;
    const int note = 3 * px(17);
    place(lblnote, margin, noteTop, right - margin, note);

    // The status line at the bottom: its text, the bar and 取消 while a
    // reading lasts, 保存 CSV at the right.
    const int bottom = clientHeight - margin - row;
    place(btncsv, right - button, bottom, button, row);
    place(btncancel, right - 2 * button - gap, bottom, button, row);
    const int bar = px(140);
    place(barread, right - 2 * button - 2 * gap - bar, bottom + px(2), bar, row - px(4));
    place(lblstatus, margin, bottom, right - 2 * button - 3 * gap - bar - margin, row);

    // Between them the summary at the left over the whole height, scrolled
    // when the window is small; the chart over three fifths beside it, the
    // table under the chart.
    const int top = noteTop + note + gap;
    const int middle = std::max(0, bottom - gap - top);
    const int upper = middle * 3 / 5;
    const int summary = std::clamp((clientWidth - 2 * margin) * 3 / 10, px(200), px(320));
    const int side = margin + summary + gap;
    place(lblsummary, margin, top, summary, middle);
    place(chart, side, top, right - side, upper);
    place(grdperiods, side, top + upper + gap, right - side, middle - upper - gap);
    return at;
}

} // namespace vostrel::form
