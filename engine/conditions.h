// Conditions on a candidate's own digits (sum, span, counts, digits at each
// place, form) and the tolerance that lets a number fail some rules. None of
// them looks at the previous draw, and none changes the odds of a ticket:
// they only choose which tickets to buy.
//
// Plain data in and out, so that the command line and both windows share the
// same parsing, writing and counting. Texts are GBK like the rest of the engine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vostrel {

enum TCondition {
    kCondSum,      // b + s + g, 0-27
    kCondSpan,     // largest digit less smallest, 0-9
    kCondOdd,      // odd digits, 0-3
    kCondBig,      // digits 5-9 (the size rule's big half), 0-3
    kCondPrime,    // digits 1, 2, 3, 5, 7 (the lottery counts 1 as prime), 0-3
    kCondHundreds, // the hundreds digit, 0-9
    kCondTens,     // the tens digit, 0-9
    kCondOnes,     // the units digit, 0-9
    kCondForm,     // a TForm, 0-2
    kConditionCount
};

// The values of kCondForm.
enum TForm { kFormTriple, kFormPair, kFormDistinct };

// The largest value each condition can take; the smallest is always 0.
inline constexpr std::array<int, kConditionCount> kConditionMax = {27, 9, 3, 3, 3, 9, 9, 9, 2};

// Bit v set: a candidate whose value is v is kept.
using TValueSet = std::uint32_t;

struct TConditions {
    // nullopt: the condition is off. An empty set keeps nothing.
    std::array<std::optional<TValueSet>, kConditionCount> sets{};
    // How many rules and conditions a kept number may fail. The four rules
    // count one each: size, parity, kill pairs (however many pairs are hit),
    // banker. 0 is the plain filter.
    int tolerance = 0;

    bool AnyOn() const;
    bool Keeps(TCondition condition, int value) const
    {
        return !sets[condition] || (*sets[condition] >> value & 1);
    }
};

// How many conditions are on.
int ConditionsOn(const TConditions &conditions);
// The largest tolerance that still asks something: the four rules and every
// condition that is on. A larger one keeps every number whatever was asked,
// which the conditions window, its settings file and the command line refuse alike.
int MaxTolerance(const TConditions &conditions);

// The condition's value for a candidate 0-999.
int ConditionValue(TCondition condition, int candidate);

// How many conditions the candidate fails.
int FailedConditions(const TConditions &conditions, int candidate);

// Candidates failing at most conditions.tolerance of the conditions, with no
// previous draw and no kill or banker text: what the conditions alone keep.
int CountKeptByConditions(const TConditions &conditions);
// The windows' live line for that count, GBK: "按这些条件保留 75 注（不计上期规则）".
std::string ConditionsKeptCaption(const TConditions &conditions);

// A condition's name as the explanation and the statistics show it, GBK: "和值".
std::string_view ConditionName(TCondition condition);
// A value as shown: the number, or the form's name (GBK) for kCondForm.
std::string ConditionValueText(TCondition condition, int value);

struct TListParse {
    std::optional<TValueSet> set; // the values listed; nullopt on an error
    std::string error;            // GBK, naming the item that is wrong
};

// Reads a LIST: values and ranges separated by commas ("10-17", "8,10-12",
// "0,3,6,9"), blanks around them ignored; for kCondForm the names triple,
// pair, distinct or 豹子, 组三, 组六 in GBK or UTF-8. A full-width comma
// separates too, and an en dash joins a range as a hyphen does, since the
// explanation writes ranges with one. A blank text lists nothing and is an
// error: a window treats its blank field as the condition off before asking.
TListParse ParseConditionList(TCondition condition, std::string_view text);

// The shortest LIST that ParseConditionList reads back as set: runs of three
// or more as ranges ("0-4,7,9"), forms by their GBK names. Empty for an empty set.
std::string ConditionListText(TCondition condition, TValueSet set);
// The same with ranges joined by an en dash, for a sentence: "10–14".
std::string ConditionListDisplay(TCondition condition, TValueSet set);

} // namespace vostrel
