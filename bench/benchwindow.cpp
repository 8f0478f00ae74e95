/*
 * Writes the draws file the window benchmarks open: 10,000 made-up draws, each with its own issue
 * number and one shared date.
 */
#include "benchwindow.h"

#include <cstdio>

#include "process.h"

namespace vostrel::bench {

void WriteTenThousandDraws(const std::string &path)
{
    std::string bytes = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
    for (int i = 0; i < 10000; ++i) {
        char line[40];
        // Issues run from 1000001 up; i = 0 gives the draw 017 (17 % 1000, padded to three
        // digits).
        std::snprintf(line, sizeof line, "%d,2026-01-01,%03d\r\n", 1000001 + i, (i * 379 + 17) % 1000);
        bytes += line;
    }
    test::WriteFileBytes(path, bytes);
}

} // namespace vostrel::bench
