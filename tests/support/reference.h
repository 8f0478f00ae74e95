// A deliberately literal version of the filter rules, written straight from
// their wording with substring searches and no cleverness, to check the
// engine's one-pass version against.
#pragma once

#include <string>
#include <string_view>

#include "backtest.h"
#include "numfilter.h"

namespace vostrel::reference {

void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, std::string_view killfield,
                   std::string_view bankerfield);
// With conditions: every failed rule and condition counted, one by one.
void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, std::string_view killfield,
                   std::string_view bankerfield, const TConditions &conditions);

// One candidate alone, decided as FilterNumbers decides it, from its written
// digits: where checking every candidate would cost too much.
bool Excluded(int candidate, const TPrevDigits &prevdigits, std::string_view killfield,
              std::string_view bankerfield, const TConditions &conditions = {});

// How many of the conditions the candidate fails, from its written digits.
int FailedConditions(int candidate, const TConditions &conditions);

// The group list: each passing number's digits sorted, triples dropped, and
// the distinct ones in order, each with a blank.
std::string GroupText(const TNumTable &table);

std::string MakeResultText(const TNumTable &table, int *count);

// A whole run on a fresh table: the results text for these inputs.
std::string Results(const TPrevDigits &prevdigits, std::string_view killfield = {},
                    std::string_view bankerfield = {});

// The back-test done the long way: every period filtered afresh with the
// literal rules, the draw looked up in the results text.
TBacktestReport Backtest(const THistory &history, std::string_view killfield, std::string_view bankerfield,
                         int last = 0, double price = 2, double prize = 1040);
// The same with every option: conditions and group play too.
TBacktestReport Backtest(const THistory &history, const TBacktestOptions &options, const TBacktestPlay &play);

} // namespace vostrel::reference
