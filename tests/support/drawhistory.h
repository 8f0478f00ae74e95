// Made-up draw histories for tests and benchmarks, the way players save them.
#pragma once

#include <string>

namespace vostrel::test {

// A text history of draws lines from a fixed seed, newest first as some
// exports write it: a header, then "issue date d d d" a line, 358 draws a
// year from 2022300 on (so the years turn over), and one draw missing a third
// of the way in.
std::string MakeDrawHistory(int draws, unsigned seed = 20240508);

} // namespace vostrel::test
