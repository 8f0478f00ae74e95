// Figures as the windows write them, for every window and chart alike.
#pragma once

#include <string>

namespace vostrel::form {

// Money as a player reads it: whole yuan without decimals, else two; large
// sums shortened as 万 and 亿 where room is short (ShortYuan).
std::string Yuan(double amount);
std::string ShortYuan(double amount);
// One decimal where it tells something: 18.3%, but 52%.
std::string Percent(double fraction);

} // namespace vostrel::form
