// The ledger window's controls, what each is and where it stands, for every
// front end.
#include <algorithm>

#include "form/kit/formkit.h"
#include "ledgerwindow.h"

namespace vostrel::form {

namespace {

// A default TLedgerPrices, whose four amounts give the four number boxes their starting values.
constexpr TLedgerPrices kDefaultPrices{};

constexpr TControlEntry Entry(TLgControl c)
{
    using enum TLgControl;
    using enum TControlKind;
    // clang-format off
    switch (c) {
    case lblledger:   return {c, "lblledger",   Label,    "投注记录："};
    case edtledger:   return {c, "edtledger",   Field,    "投注记录文件"};
    case btnledger:   return {c, "btnledger",   Button,   "选择文件…", On<&Tfrmledger::btnledgerClick>};
    case lblhistory:  return {c, "lblhistory",  Label,    "开奖历史："};
    case edthistory:  return {c, "edthistory",  Field,    "开奖历史文件，用来计算中奖（可用历史回测里的）"};
    case btnhistory:  return {c, "btnhistory",  Button,   "选择文件…", On<&Tfrmledger::btnhistoryClick>};
    case lblprice:    return {c, "lblprice",    Label,    "每注价格："};
    // Of the four number boxes, only the price has a lower bound above zero; the prizes may be set
    // to 0.
    case spnprice:    return {c, "spnprice",    Number,   "", On<&Tfrmledger::PricesChanged>, 0, {0.01, 100000, kDefaultPrices.price, 1, 2, " 元", ""}};
    case lblprize:    return {c, "lblprize",    Label,    "直选奖金："};
    case spnprize:    return {c, "spnprize",    Number,   "", On<&Tfrmledger::PricesChanged>, 0, {0, 100000000, kDefaultPrices.prize, 1, 2, " 元", ""}};
    case lblpair:     return {c, "lblpair",     Label,    "组三奖金："};
    case spnpair:     return {c, "spnpair",     Number,   "", On<&Tfrmledger::PricesChanged>, 0, {0, 100000000, kDefaultPrices.prizePair, 1, 2, " 元", ""}};
    case lbldistinct: return {c, "lbldistinct", Label,    "组六奖金："};
    case spndistinct: return {c, "spndistinct", Number,   "", On<&Tfrmledger::PricesChanged>, 0, {0, 100000000, kDefaultPrices.prizeDistinct, 1, 2, " 元", ""}};
    // The kDefault flag matches kLgDefaultButton, so Enter in a field scores again.
    case btnscore:    return {c, "btnscore",    Button,   "计算", On<&Tfrmledger::btnscoreClick>, kDefault};
    case lblsummary:  return {c, "lblsummary",  Label,    "", nullptr, kScrolls};
    case grdentries:  return {c, "grdentries",  Table,    "", nullptr, kStretch};
    case lblstatus:   return {c, "lblstatus",   Label,    "", nullptr, kElided};
    case barread:     return {c, "barread",     Progress, "", nullptr, kHidden};
    case btncancel:   return {c, "btncancel",   Button,   "取消", On<&Tfrmledger::btncancelClick>};
    case btnremove:   return {c, "btnremove",   Button,   "删除记录", On<&Tfrmledger::btnremoveClick>};
    }
    // clang-format on
    throw "a control without an entry"; // not a constant: fails the build
}

// Built at compile time, so a TLgControl without a case in Entry stops the build; LgEntry then
// finds an entry by the enumerator's value.
constexpr std::array<TControlEntry, kLgControlCount> kLgTable = TableOf<TLgControl, kLgControlCount>(Entry);

} // namespace

// The control must be one of the enumerators, since the table holds exactly kLgControlCount
// entries, one past btnremove.
const TControlEntry &LgEntry(TLgControl control)
{
    return kLgTable[static_cast<std::size_t>(control)];
}

// Every size is given at 96 DPI and scaled by px; place clamps widths and heights at zero, so a
// client too small for the controls yields empty rectangles, never negative ones.
std::array<TRect, kLgControlCount> LedgerLayout(int clientWidth, int clientHeight, int dpi)
{
    using enum TLgControl;
    const auto px = [dpi](int pixels) { return Scale(pixels, dpi); };
    const int margin = px(9), gap = px(6), row = px(23), label = px(72), button = px(96);
    std::array<TRect, kLgControlCount> at{};
    const auto place = [&at](TLgControl c, int left, int top, int width, int height) {
        at[static_cast<std::size_t>(c)] = {left, top, std::max(0, width), std::max(0, height)};
    };
    const int right = clientWidth - margin;
    // The top of each of the four rows, each one row and one gap below the last.
    const int rows[4] = {margin, margin + row + gap, margin + 2 * (row + gap), margin + 3 * (row + gap)};
    const auto caption = [&](TLgControl c, int left, int r) {
        // Captions sit 4 scaled pixels lower and shorter than their row, and 4 narrower than the
        // label column, leaving room before the field.
        place(c, left, rows[r] + px(4), label - px(4), row - px(4));
    };

    // Two rows of files, each a label, a field and a button at the right;
    // then the price and the three prizes two a row, 计算 at the right.
    const int buttonLeft = right - button;
    caption(lblledger, margin, 0);
    place(edtledger, margin + label, rows[0], buttonLeft - gap - margin - label, row);
    place(btnledger, buttonLeft, rows[0], button, row);
    caption(lblhistory, margin, 1);
    place(edthistory, margin + label, rows[1], buttonLeft - gap - margin - label, row);
    place(btnhistory, buttonLeft, rows[1], button, row);
    // Half the room left of the buttons, less two captions and two gaps, clamped to [60, 200]. If
    // px leaves its argument unchanged: width 920 gives right 911, buttonLeft 815,
    // (815-12-9-144)/2 = 325, so 200; width 640 gives (535-165)/2 = 185.
    const int field = std::min(px(200), std::max(px(60), (buttonLeft - 2 * gap - margin - 2 * label) / 2));
    const TLgControl prices[4][2] = {
        {lblprice, spnprice}, {lblprize, spnprize}, {lblpair, spnpair}, {lbldistinct, spndistinct}};
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row: price and 直选 on row 2, 组三 and 组六 on row 3,
        // beside 计算.
        const int left = margin + (i % 2) * (label + field + gap);
        caption(prices[i][0], left, 2 + i / 2);
        place(prices[i][1], left + label, rows[2 + i / 2], field, row);
    }
    place(btnscore, buttonLeft, rows[3], button, row);

    // The status line at the bottom: the files' names, the bar and 取消 while
    // a history is read, 删除记录 at the right.
    const int bottom = clientHeight - margin - row;
    place(btnremove, right - button, bottom, button, row);
    // From the right: 删除记录, then 取消 a button and a gap to its left, then the bar, then the status
    // line taking what is left.
    place(btncancel, right - 2 * button - gap, bottom, button, row);
    const int bar = px(200);
    // The bar is 2 pixels lower and 4 shorter than the row, so it sits centred in it.
    place(barread, right - 2 * button - 2 * gap - bar, bottom + px(2), bar, row - px(4));
    // If px leaves its argument unchanged, at width 920 the status line is 911-192-18-200-9 = 492
    // wide.
    place(lblstatus, margin, bottom, right - 2 * button - 3 * gap - bar - margin, row);

    // The summary beside the table; the summary keeps room for its longest
    // line, the table takes the rest.
    const int top = rows[3] + row + gap;
    // Clamped at zero, so a window too short for the middle area gives the summary and table no
    // height.
    const int middle = std::max(0, bottom - gap - top);
    // 30% of the inner width, clamped to [220, 320]: 902*3/10 = 270 at width 920; at 640, 622*3/10
    // = 186 rises to 220.
    const int summary = std::clamp((clientWidth - 2 * margin) * 3 / 10, px(220), px(320));
    place(lblsummary, margin, top, summary, middle);
    // The table gets the rest of the width: at width 920 that is 911-9-270-6 = 626.
    place(grdentries, margin + summary + gap, top, right - margin - summary - gap, middle);
    return at;
}

} // namespace vostrel::form
