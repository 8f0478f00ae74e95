// The words the trend window shows under its tables: what the figures can
// and cannot tell, always shown, and the status line.
#pragma once

#include <string>

#include "trend.h"

namespace vostrel::form {

// One or two sentences (GBK): each digit comes at each place with chance one
// in ten every draw however long it has been missing, and in plain words what
// the sums' spread says (SumVerdict): as chance, apart from it, or too few
// draws to tell. The first sentence stands alone when there are no draws.
std::string TrendHonestLine(const TTrend &trend);
// The honest line's tooltip (GBK): the sum test's 卡方, 自由度 and p and what
// they mean; empty without draws.
std::string TrendHonestTip(const TTrend &trend);
// 和值检验：卡方 …，自由度 27，p = … (GBK), as the command-line tool writes
// it; empty without draws.
std::string TrendSumTestLine(const TTrend &trend);
// 共 N 期，FIRST–LAST (GBK); 没有开奖数据 for none.
std::string TrendStatusLine(int draws, const std::string &firstIssue, const std::string &lastIssue);

} // namespace vostrel::form
