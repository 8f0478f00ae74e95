// Made-up draw histories that look like a player's export: a header, one
// draw a day with the issue number counting up within the year, a break at
// the spring festival, and test-draw digits after the draw.
#pragma once

#include <string>

namespace vostrel::test {

// count draws from issue 2001001 on 2001-01-01 onwards, digits from a fixed
// seed; the draw at index skip (if any) is left out, making one gap.
std::string MakeHistoryText(int count, unsigned seed, int skip = -1);

} // namespace vostrel::test
