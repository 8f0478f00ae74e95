/*
 * Formats a seeded run of draws as lines, leaving one out, and joins them in reverse under a
 * header so the newest comes first.
 */
#include "drawhistory.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace vostrel::test {

std::string MakeDrawHistory(int draws, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> digit(0, 9);
    std::vector<std::string> lines;
    int year = 2022, number = 299;
    for (int i = 0; i < draws; ++i) {
        // number starts at 299 and is bumped first, so index 0 is 2022300; index 59 passes 358 and
        // gives 2023001.
        if (++number > 358) {
            ++year;
            number = 1;
        }
        const int a = digit(random), b = digit(random), c = digit(random);
        // Digits are drawn before the skip, so the gap shifts no later draw's digits.
        if (i == draws / 3)
            continue;
        // A plausible date; its exact day does not matter to any reader.
        const int month = (number - 1) / 30 + 1, day = std::min(28, (number - 1) % 30 + 1);
        char line[64];
        std::snprintf(line, sizeof line, "%d%03d %d-%02d-%02d %d %d %d\n", year, number, year, month, day, a,
                      b, c);
        lines.emplace_back(line);
    }
    std::string text = "期号 日期 百 十 个\n";
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        text += *it;
    return text;
}

} // namespace vostrel::test
