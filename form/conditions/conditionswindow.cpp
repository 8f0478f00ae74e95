/*
 * Builds the conditions window's control table, its fixed layout and the texts it shows, and runs
 * the form that turns its fields into a TPlayChoice. FormCreate writes captions and the stored
 * choice into the controls under filling_, so the change events those writes fire are dropped.
 * Later edits reach Changed through ControlEvent. Changed reads the LIST fields, form boxes,
 * tolerance and group play into a new choice, redraws the live line and saves the choice through
 * the session's play settings. A failed save is shown in the status line.
 */
#include "conditionswindow.h"

#include <algorithm>

#include "ansicodec.h"
#include "backtest.h"
#include "form/kit/formkit.h"
#include "form/session/runmemory.h"
#include "numfilter.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// Gives each control's name, kind, text, the handler its events call and its layout flags; only
// labels have no handler. The switch has no default, so a control without a case reaches the
// throw.
constexpr TControlEntry Entry(TCdControl c)
{
    using enum TCdControl;
    using enum TControlKind;
    // clang-format off
    switch (c) {
    case lblsum:       return {c, "lblsum",       Label,  "和值：", nullptr, kAtTop};
    case edtsum:       return {c, "edtsum",       Field,  "0-27，如 10-17", On<&Tfrmconditions::Changed>};
    case lblspan:      return {c, "lblspan",      Label,  "跨度：", nullptr, kAtTop};
    case edtspan:      return {c, "edtspan",      Field,  "0-9，如 2-7", On<&Tfrmconditions::Changed>};
    case lblodd:       return {c, "lblodd",       Label,  "奇数个数：", nullptr, kAtTop};
    case edtodd:       return {c, "edtodd",       Field,  "0-3，如 1,2", On<&Tfrmconditions::Changed>};
    case lblbig:       return {c, "lblbig",       Label,  "大数个数：", nullptr, kAtTop};
    case edtbig:       return {c, "edtbig",       Field,  "0-3，大数是 5-9", On<&Tfrmconditions::Changed>};
    case lblprime:     return {c, "lblprime",     Label,  "质数个数：", nullptr, kAtTop};
    case edtprime:     return {c, "edtprime",     Field,  "0-3，质数是 1,2,3,5,7", On<&Tfrmconditions::Changed>};
    case lblhundreds:  return {c, "lblhundreds",  Label,  "百位：", nullptr, kAtTop};
    case edthundreds:  return {c, "edthundreds",  Field,  "0-9，如 0,3,6,9", On<&Tfrmconditions::Changed>};
    case lbltens:      return {c, "lbltens",      Label,  "十位：", nullptr, kAtTop};
    case edttens:      return {c, "edttens",      Field,  "0-9", On<&Tfrmconditions::Changed>};
    case lblones:      return {c, "lblones",      Label,  "个位：", nullptr, kAtTop};
    case edtones:      return {c, "edtones",      Field,  "0-9", On<&Tfrmconditions::Changed>};
    case lblform:      return {c, "lblform",      Label,  "形态：", nullptr, kAtTop};
    case chktriple:    return {c, "chktriple",    Check,  "豹子", On<&Tfrmconditions::Changed>};
    case chkpair:      return {c, "chkpair",      Check,  "组三", On<&Tfrmconditions::Changed>};
    case chkdistinct:  return {c, "chkdistinct",  Check,  "组六", On<&Tfrmconditions::Changed>};
    case lbltolerance: return {c, "lbltolerance", Label,  "容错：", nullptr, kAtTop};
    case spntolerance: return {c, "spntolerance", Number, "", On<&Tfrmconditions::Changed>};
    case chkgroup:     return {c, "chkgroup",     Check,  "组选", On<&Tfrmconditions::Changed>};
    case lblkept:      return {c, "lblkept",      Label,  "", nullptr, kWraps | kAtTop};
    case lblhonest:    return {c, "lblhonest",    Label,  "", nullptr, kWraps | kAtTop};
    case lblstatus:    return {c, "lblstatus",    Label,  "", nullptr, kWraps | kAtTop};
    case btnclear:     return {c, "btnclear",     Button, "清除", On<&Tfrmconditions::btnclearClick>};
    case btnclose:     return {c, "btnclose",     Button, "关闭", On<&Tfrmconditions::btncloseClick>};
    }
    // clang-format on
    throw "a control without an entry"; // not a constant: fails the build
}

// Built at compile time from Entry and indexed by the enum's value, which CdEntry relies on.
constexpr std::array<TControlEntry, kCdControlCount> kCdTable = TableOf<TCdControl, kCdControlCount>(Entry);

// The form boxes, in TForm order.
constexpr std::array<TCdControl, 3> kFormBoxes = {TCdControl::chktriple, TCdControl::chkpair,
                                                  TCdControl::chkdistinct};

} // namespace

const TControlEntry &CdEntry(TCdControl control)
{
    return kCdTable[static_cast<std::size_t>(control)];
}

TCdControl ListField(TCondition condition)
{
    // Each field directly follows its label, and the eight lists stand in TCondition order two
    // controls apart: condition value 2 gives edtsum + 4, which is edtodd.
    return static_cast<TCdControl>(static_cast<int>(TCdControl::edtsum) + 2 * static_cast<int>(condition));
}

std::array<TRect, kCdControlCount> ConditionsLayout(int dpi)
{
    using enum TCdControl;
    const auto px = [dpi](int pixels) { return Scale(pixels, dpi); };
    const int margin = px(9), gap = px(6), row = px(23), label = px(72);
    const int width = px(kCdWidth) - 2 * margin;
    std::array<TRect, kCdControlCount> at{};
    const auto place = [&at](TCdControl c, int left, int top, int w, int h) {
        at[static_cast<std::size_t>(c)] = {left, top, w, h};
    };
    // A label and its field a row, the eight lists first.
    int top = margin;
    for (int c = 0; c < kCondForm; ++c) {
        const TCdControl field = ListField(static_cast<TCondition>(c));
        // The label is the control just before its field. It is set 4 scaled pixels lower and
        // shorter than the field.
        place(static_cast<TCdControl>(static_cast<int>(field) - 1), margin, top + px(4), label - px(4),
              row - px(4));
        place(field, margin + label, top, width - label, row);
        top += row + gap;
    }
    // The three form boxes split the width right of the labels equally. The group box reuses that
    // width to stand under the second box.
    const int box = (width - label) / 3;
    place(lblform, margin, top + px(4), label - px(4), row - px(4));
    for (std::size_t i = 0; i < kFormBoxes.size(); ++i)
        place(kFormBoxes[i], margin + label + static_cast<int>(i) * box, top, box, row);
    top += row + gap;
    place(lbltolerance, margin, top + px(4), label - px(4), row - px(4));
    place(spntolerance, margin + label, top, px(60), row);
    place(chkgroup, margin + label + box, top, box, row);
    top += row + gap;
    // Two lines each for the live line (its count and what the tolerance
    // forgives, or an error), the sentence, and why the choice is not saved,
    // when it is not, with the file's path.
    const int lines = 2 * px(17);
    place(lblkept, margin, top, width, lines);
    top += lines + gap;
    place(lblhonest, margin, top, width, lines);
    top += lines + gap;
    place(lblstatus, margin, top, width, lines);
    const int bottom = px(kCdHeight) - margin - row;
    place(btnclear, margin, bottom, px(80), row);
    place(btnclose, margin + width - px(80), bottom, px(80), row);
    return at;
}

std::string KeptLine(const TPlayChoice &choice)
{
    const TConditions &conditions = choice.conditions;
    std::string line;
    if (!choice.group) {
        line = ConditionsKeptCaption(conditions);
    } else {
        // Group play buys groups: each kept number's group once, no triple.
        std::array<bool, 1000> kept{};
        // Every number 0–999 is tried. A number counts when it fails no more conditions than the
        // tolerance allows and is not a triple, and then its group is marked. Two passing numbers
        // with the same GroupOf therefore add one to the count.
        for (int candidate = 0; candidate < 1000; ++candidate)
            if (FailedConditions(conditions, candidate) <= conditions.tolerance &&
                ConditionValue(kCondForm, candidate) != kFormTriple)
                kept[static_cast<std::size_t>(GroupOf(candidate))] = true;
        line = FormatMessage(Utf8ToAnsi("按这些条件保留 %s 组（不计上期规则）"),
                             std::to_string(std::count(kept.begin(), kept.end(), true)));
    }
    // The tolerance forgives failed conditions: say so, or a count that does
    // not move as conditions are added reads as a fault.
    const int tolerance = conditions.tolerance, on = ConditionsOn(conditions);
    if (tolerance == 0)
        return line;
    const std::string t = std::to_string(tolerance);
    // With a tolerance but no condition on, the second line says that only the previous-draw rule
    // is eased.
    if (on == 0)
        return line + '\n' + FormatMessage(Utf8ToAnsi("容错 %s：没有开条件，只放宽上期规则。"), t);
    // When the tolerance covers every condition that is on, no number can fail too many. For
    // example, tolerance 2 with 2 conditions on keeps all 1000, and the line says why.
    if (on <= tolerance)
        return line + '\n' +
               FormatMessage(Utf8ToAnsi("容错 %s：不符 %s 项也保留，所以单看这 %s 个条件不去掉任何号码。"),
                             {t, t, std::to_string(on)});
    return line + '\n' + FormatMessage(Utf8ToAnsi("容错 %s：不符 %s 项以内的号码都保留。"), {t, t});
}

std::string HonestSentence()
{
    const TBacktestPlay play;
    return FormatMessage(
        Utf8ToAnsi("条件只改变买多少注，不改变每注的机会：任何号码列表的预期回报都是成本的 %s（组选 %s）。"),
        {Percent(kStraightPrize / (1000 * kTicketPrice)),
         Percent(3 * play.prizePair / (1000 * kTicketPrice))});
}

std::string NoneListText()
{
    return Utf8ToAnsi("无");
}

void Tfrmconditions::ControlEvent(TCdControl control)
{
    // Only entries with a handler act, and none acts while the form writes its own controls; the
    // handler runs through Guarded.
    if (const auto handler = CdEntry(control).handler; handler && !filling_)
        Guarded(handler);
}

void Tfrmconditions::FormCreate()
{
    // Until every control shows the choice, a change event would read the
    // empty window as the choice and write it over the file.
    filling_ = true;
    // Captions go only to labels, boxes and buttons. Fields and the tolerance number get their
    // values from Fill instead of their entry text.
    for (const TControlEntry &entry : kCdTable)
        if (entry.kind != TControlKind::Field && entry.kind != TControlKind::Number)
            controls_.SetText(static_cast<TCdControl>(entry.id), Utf8ToAnsi(entry.text));
    controls_.SetText(TCdControl::lblhonest, HonestSentence());
    filling_ = false;
    // Shown, not taken: the file changes only when the player changes something.
    Fill(settings_.Choice());
    controls_.SetText(TCdControl::lblkept, KeptLine(settings_.Choice()));
}

void Tfrmconditions::Fill(const TPlayChoice &choice)
{
    filling_ = true;
    for (int c = 0; c < kCondForm; ++c) {
        const auto condition = static_cast<TCondition>(c);
        const auto &set = choice.conditions.sets[c];
        // An unset condition shows as blank, an empty set as NoneListText, and any other set as
        // its list text. Changed reads these three back the same way.
        controls_.SetText(ListField(condition), !set        ? std::string()
                                                : *set == 0 ? NoneListText()
                                                            : ConditionListText(condition, *set));
    }
    const auto &forms = choice.conditions.sets[kCondForm];
    // The boxes cannot show an empty form set, so formsNone_ remembers it for Changed.
    formsNone_ = forms == TValueSet{0};
    for (std::size_t i = 0; i < kFormBoxes.size(); ++i)
        controls_.SetChecked(kFormBoxes[i], forms && (*forms >> i & 1));
    controls_.SetRange(TCdControl::spntolerance, 0, MaxTolerance(choice.conditions));
    controls_.SetNumber(TCdControl::spntolerance, choice.conditions.tolerance);
    controls_.SetChecked(TCdControl::chkgroup, choice.group);
    filling_ = false;
}

void Tfrmconditions::ShowStatus(const std::string &ansiText)
{
    if (controls_.Text(TCdControl::lblstatus) != ansiText)
        controls_.SetText(TCdControl::lblstatus, ansiText);
}

void Tfrmconditions::Changed()
{
    // Events fired by the form's own writes stop here too, whichever way Changed is reached.
    if (filling_)
        return;
    // A fresh choice: conditions whose field is blank stay unset, which means off.
    TPlayChoice choice;
    for (int c = 0; c < kCondForm; ++c) {
        const auto condition = static_cast<TCondition>(c);
        const std::string text = controls_.Text(ListField(condition));
        if (Trim(text).empty())
            continue; // a blank field: the condition is off
        if (Trim(text) == NoneListText()) {
            choice.conditions.sets[c] = 0;
            continue;
        }
        const TListParse parse = ParseConditionList(condition, text);
        // One unreadable field stops the read. The live line shows that condition's name and the
        // parse error, and nothing is saved.
        if (!parse.set) {
            // The choice in force stays what it was until the field reads again.
            controls_.SetText(TCdControl::lblkept,
                              std::string(ConditionName(condition)) + Utf8ToAnsi("：") + parse.error);
            return;
        }
        choice.conditions.sets[c] = parse.set;
    }
    // No form box ticked: every form is kept, as with a blank field.
    TValueSet forms = 0;
    for (std::size_t i = 0; i < kFormBoxes.size(); ++i)
        forms |= controls_.Checked(kFormBoxes[i]) ? TValueSet{1} << i : 0;
    // formsNone_ survives only while no box is ticked. Ticking one clears it until Fill sets it
    // again.
    formsNone_ = formsNone_ && forms == 0;
    // The form set is written only when a box is ticked or the stored empty set is still held.
    // Otherwise it stays unset, which keeps every form.
    if (forms != 0 || formsNone_)
        choice.conditions.sets[kCondForm] = forms;

    const int most = MaxTolerance(choice.conditions);
    // SetRange may fire a change event; filling_ makes that nested Changed return at once.
    filling_ = true;
    controls_.SetRange(TCdControl::spntolerance, 0, most);
    filling_ = false;
    // The shown number is clamped to the new range: a tolerance of 3 with conditions now allowing
    // at most 1 is taken as 1.
    choice.conditions.tolerance =
        std::clamp(static_cast<int>(controls_.Number(TCdControl::spntolerance)), 0, most);
    choice.group = controls_.Checked(TCdControl::chkgroup);
    controls_.SetText(TCdControl::lblkept, KeptLine(choice));

    // The choice is saved on every readable change. An empty status means success and clears any
    // earlier error.
    const TFileError saved = settings_.Set(choice);
    ShowStatus(saved.Ok() ? std::string()
                          : FormatMessage(Utf8ToAnsi("不能保存条件文件 %s：%s"),
                                          {Utf8ToAnsi(settings_.Path()), Utf8ToAnsi(FileFaultText(saved))}));
}

void Tfrmconditions::btnclearClick()
{
    // Filling a default choice blanks every field and box; Changed then reads and saves that empty
    // choice, since Fill's own writes were ignored.
    Fill({});
    Changed();
}

void Tfrmconditions::btncloseClick()
{
    view_.CloseWindow();
}

} // namespace vostrel::form
