/*
 * Walks the calendar day by day from 2001-01-01, giving each day outside a yearly break a draw of
 * six seeded digits and an issue number that restarts each year, until count draws are made.
 */
#include "history_gen.h"

#include <cstdio>
#include <random>

namespace vostrel::test {

namespace {

bool LeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

std::string MakeHistoryText(int count, unsigned seed, int skip)
{
    // mt19937 is the same everywhere; the distributions of the library are not.
    std::mt19937 rng(seed);
    auto digit = [&rng] { return static_cast<int>(rng() % 10); };
    static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    std::string out = "期号 开奖日期 开奖号码 试机号\n";
    int year = 2001, month = 1, day = 1, dayOfYear = 1, serial = 0;
    for (int made = 0; made < count;) {
        // A week without draws around the spring festival; the numbers go on.
        const bool holiday = dayOfYear >= 30 && dayOfYear < 37;
        if (!holiday) {
            ++serial;
            // Digits are drawn even for the skipped draw, so the gap changes no other draw's
            // digits, while serial still advances and the gap shows in the issue numbers.
            const int a = digit(), b = digit(), c = digit();
            const int t1 = digit(), t2 = digit(), t3 = digit();
            if (made != skip) {
                char line[96];
                std::snprintf(line, sizeof line, "%d%03d %04d-%02d-%02d %d %d %d %d %d %d\n", year, serial,
                              year, month, day, a, b, c, t1, t2, t3);
                out += line;
            }
            // made counts the skipped draw too, so a skip inside the range yields count - 1 lines.
            ++made;
        }
        ++dayOfYear;
        // February gets a 29th day in leap years: 2004 and 2000 are leap, 2100 is not.
        const int length = monthDays[month - 1] + (month == 2 && LeapYear(year));
        if (++day > length) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
                dayOfYear = 1;
                serial = 0;
            }
        }
    }
    return out;
}

} // namespace vostrel::test
