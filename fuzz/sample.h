// What the filter fuzzers check of a whole table cheaply, and the few
// candidates they check against the literal rules: the literal version
// builds strings for every digit and pair, which under the sanitizers costs
// tens of milliseconds for all 1000 candidates and kept the fuzzers to a few
// hundred inputs a run. A sample of kept and of excluded candidates catches
// a number kept wrongly as well as one dropped wrongly, and a new sample
// comes with each input.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "numfilter.h"
#include "require.h"

namespace vostrel::fuzz {

// Whether this input also checks what only the whole table can show (the
// rule statistics and counts that add up over all 1000): every fourth input,
// and the first, so that an input run alone to reproduce a crash checks
// everything. These checks cost as much as the rest of an input together.
inline bool WholeTableTurn()
{
    static unsigned turn = 0;
    return turn++ % 4 == 0;
}

// `always`, then up to `each` kept and `each` excluded candidates, walked in
// an order the seed picks.
inline std::vector<int> Sample(const TNumTable &table, std::uint32_t seed, int each, int always)
{
    std::vector<int> picked{always};
    // A stride prime to 1000 visits every candidate once.
    static constexpr int kStrides[] = {1, 3, 7, 9, 11, 13, 17, 19, 21, 23, 27, 29, 31, 33, 37, 39};
    const int stride = kStrides[seed % std::size(kStrides)];
    int kept = 0, excluded = 0;
    for (int step = 0, at = static_cast<int>(seed / 16 % kCandidates);
         step < kCandidates && (kept < each || excluded < each); ++step, at = (at + stride) % kCandidates) {
        int &taken = table[static_cast<std::size_t>(at)].flag == 0 ? kept : excluded;
        if (taken < each && at != always) {
            picked.push_back(at);
            ++taken;
        }
    }
    return picked;
}

// The results text read back: four bytes a number, ascending, three digits
// and a blank, and exactly the candidates the table passes.
inline void RequireResultText(const TResult &result, const TNumTable &table)
{
    Require(result.text.size() == static_cast<std::size_t>(result.count) * 4);
    std::bitset<kCandidates> listed;
    int previous = -1;
    for (std::size_t at = 0; at < result.text.size(); at += 4) {
        int number = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const char c = result.text[at + k];
            Require(c >= '0' && c <= '9');
            number = number * 10 + (c - '0');
        }
        Require(result.text[at + 3] == ' ' && number > previous);
        listed[static_cast<std::size_t>(number)] = true;
        previous = number;
    }
    for (int i = 0; i < kCandidates; ++i)
        Require(listed[static_cast<std::size_t>(i)] == (table[static_cast<std::size_t>(i)].flag == 0));
}

// The group list read back: each passing number's digits sorted, triples left
// out, every group once and in ascending order, each with a blank.
inline void RequireGroupText(const std::string &text, const TNumTable &table)
{
    // Each number's group, or -1 for a triple, worked out once.
    static const std::array<int, kCandidates> groupOf = [] {
        std::array<int, kCandidates> groups{};
        for (int i = 0; i < kCandidates; ++i) {
            int d[3] = {i / 100, i / 10 % 10, i % 10};
            std::sort(d, d + 3);
            groups[static_cast<std::size_t>(i)] = d[0] == d[2] ? -1 : d[0] * 100 + d[1] * 10 + d[2];
        }
        return groups;
    }();
    std::bitset<kCandidates> want, got;
    for (int i = 0; i < kCandidates; ++i)
        if (const int group = groupOf[static_cast<std::size_t>(i)];
            group >= 0 && table[static_cast<std::size_t>(i)].flag == 0)
            want[static_cast<std::size_t>(group)] = true;
    Require(text.size() % 4 == 0);
    int previous = -1;
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const char a = text[at], b = text[at + 1], c = text[at + 2];
        Require(a >= '0' && a <= b && b <= c && c <= '9' && a != c && text[at + 3] == ' ');
        const int group = (a - '0') * 100 + (b - '0') * 10 + (c - '0');
        Require(group > previous);
        got[static_cast<std::size_t>(group)] = true;
        previous = group;
    }
    Require(got == want);
}

} // namespace vostrel::fuzz
