// The words the trend window shows under its tables: what the figures can
// and cannot tell, always shown, and the status line.
#pragma once

#include <string>

#include "trend.h"

namespace vostrel::form {

// One or two sentences (GBK): each digit comes at each place with chance one
// in ten every draw however long it has been missing, and what the sums' p
// says, with the caution below 5000 draws. The first sentence stands alone
// when there are no draws to test.
std::string TrendHonestLine(const TTrend &trend);
// 和值检验：卡方 …，自由度 27，p = … (GBK), as the command-line tool writes
// it; empty without draws.
std::string TrendSumTestLine(const TTrend &trend);
// 共 N 期，FIRST–LAST (GBK); 没有开奖数据 for none.
std::string TrendStatusLine(int draws, const std::string &firstIssue, const std::string &lastIssue);

} // namespace vostrel::form
