// The draws window's controls, what each is and where it stands, for every
// front end.
#include <algorithm>

#include "drawswindow.h"

namespace vostrel::form {

namespace {

constexpr TControlEntry Entry(TDwControl c)
{
    using enum TDwControl;
    using enum TControlKind;
    // clang-format off
    switch (c) {
    case grddraws:  return {c, "grddraws",  Table,  ""};
    case lblissue:  return {c, "lblissue",  Label,  "期号："};
    case edtissue:  return {c, "edtissue",  Field,  "如 2026224"};
    case lbldate:   return {c, "lbldate",   Label,  "日期："};
    case edtdate:   return {c, "edtdate",   Field,  "如 2026-08-20"};
    case lbldraw:   return {c, "lbldraw",   Label,  "号码："};
    case edtdraw:   return {c, "edtdraw",   Field,  "如 581"};
    case btnadd:    return {c, "btnadd",    Button, "添加", On<&Tfrmdraws::btnaddClick>, kDefault};
    case btnpaste:  return {c, "btnpaste",  Button, "粘贴", On<&Tfrmdraws::btnpasteClick>};
    case btnimport: return {c, "btnimport", Button, "导入文件…", On<&Tfrmdraws::btnimportClick>};
    case btnremove: return {c, "btnremove", Button, "删除", On<&Tfrmdraws::btnremoveClick>};
    case lblresult: return {c, "lblresult", Label,  ""};
    case lblstatus: return {c, "lblstatus", Label,  "", nullptr, kWraps | kAtTop};
    case btngaps:   return {c, "btngaps",   Button, "缺期…", On<&Tfrmdraws::btngapsClick>};
    case btncancel: return {c, "btncancel", Button, "取消", On<&Tfrmdraws::btncancelClick>};
    }
    // clang-format on
    throw "a control without an entry"; // not a constant: fails the build
}

constexpr std::array<TControlEntry, kDwControlCount> kDwTable = TableOf<TDwControl, kDwControlCount>(Entry);

} // namespace

const TControlEntry &DwEntry(TDwControl control)
{
    return kDwTable[static_cast<std::size_t>(control)];
}

std::array<TRect, kDwControlCount> DrawsLayout(int clientWidth, int clientHeight, int dpi)
{
    using enum TDwControl;
    const auto px = [dpi](int pixels) { return Scale(pixels, dpi); };
    const int margin = px(9), gap = px(6), row = px(23), label = px(40), button = px(80);
    std::array<TRect, kDwControlCount> at{};
    const auto place = [&at](TDwControl c, int left, int top, int width, int height) {
        at[static_cast<std::size_t>(c)] = {left, top, std::max(0, width), std::max(0, height)};
    };
    const int right = clientWidth - margin;

    // From the bottom up: the status line with 缺期… at its right, what the
    // last change did, the add row, then the buttons that change many draws
    // at once with 取消 at the right while the window waits.
    // The status line wraps onto a second line: a refused file's reason is
    // shown whole, not cut at the window's edge.
    const int status = clientHeight - margin - 2 * row;
    place(btngaps, right - button, status, button, row);
    place(lblstatus, margin, status + px(4), right - button - gap - margin, 2 * row - px(4));
    const int result = status - gap - row;
    place(lblresult, margin, result + px(4), right - margin, row - px(4));

    const int add = result - gap - row;
    const int fields = std::max(0, right - margin - 3 * label - button - 3 * gap);
    const int issue = fields * 35 / 100, date = fields * 40 / 100, draw = fields - issue - date;
    int left = margin;
    const auto pair = [&](TDwControl caption, TDwControl field, int width) {
        place(caption, left, add + px(4), label, row - px(4));
        place(field, left + label, add, width, row);
        left += label + width + gap;
    };
    pair(lblissue, edtissue, issue);
    pair(lbldate, edtdate, date);
    pair(lbldraw, edtdraw, draw);
    place(btnadd, right - button, add, button, row);

    const int buttons = add - gap - row;
    place(btnpaste, margin, buttons, button, row);
    place(btnimport, margin + button + gap, buttons, button, row);
    place(btnremove, margin + 2 * (button + gap), buttons, button, row);
    place(btncancel, right - button, buttons, button, row);

    place(grddraws, margin, margin, right - margin, buttons - gap - margin);
    return at;
}

} // namespace vostrel::form
