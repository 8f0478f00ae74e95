// The one-pass engine on arbitrary bytes: a draw, a kill-pair text (fed whole
// and in random pieces) and a banker text; a sample of the candidates against
// the literal rules (sample.h says why not all of them).
#include <fuzzer/FuzzedDataProvider.h>

#include "explain.h"
#include "numfilter.h"
#include "reference.h"
#include "require.h"
#include "sample.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace vostrel;
    FuzzedDataProvider input(data, size);
    const std::string draw = input.ConsumeBytesAsString(3);
    const std::string kill = input.ConsumeRandomLengthString(1 << 16);
    const std::string banker = input.ConsumeRandomLengthString(1 << 16);
    const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 64);

    // Any draw bytes give some digits, so every input reaches the filter.
    TPrevDigits prev{};
    for (std::size_t i = 0; i < 3; ++i)
        prev[i] = i < draw.size() ? static_cast<unsigned char>(draw[i]) % 10 : 0;
    const TDrawParse parse = ParseDraw(draw);
    if (parse.status == TDrawParse::Status::Accepted)
        prev = parse.digits;

    static TNumTable fast, streamed;
    static const bool built = [] {
        BuildNumTable(fast);
        BuildNumTable(streamed);
        return true;
    }();
    (void)built;

    FilterNumbers(fast, prev, kill, banker);
    TKillPairs pieces;
    for (std::size_t at = 0; at < kill.size(); at += piece)
        pieces.Feed(std::string_view(kill).substr(at, piece));
    FilterNumbers(streamed, prev, pieces, TBankerDigits(banker));
    for (int i = 0; i < kCandidates; ++i)
        Require(streamed[i].flag == fast[i].flag);

    // A sample against the literal rules (sample.h says why not all), each
    // explained as excluded exactly when the filter excludes it.
    const TKillPairs killPairs(kill);
    const TBankerDigits bankerDigits(banker);
    const int always = input.ConsumeIntegralInRange<int>(0, kCandidates - 1);
    for (int i : fuzz::Sample(fast, input.ConsumeIntegral<std::uint32_t>(), 8, always)) {
        Require(reference::Excluded(i, prev, kill, banker) == (fast[i].flag != 0));
        Require(ExplainNumber(prev, killPairs, bankerDigits, i).empty() == (fast[i].flag == 0));
    }
    const TResult result = MakeResultText(fast);
    fuzz::RequireResultText(result, fast);
    if (!fuzz::WholeTableTurn())
        return 0;
    // The statistics account for every candidate once.
    const TRuleStats stats = ComputeRuleStats(prev, killPairs, bankerDigits);
    Require(stats.kept + stats.further[0] + stats.further[1] + stats.further[2] + stats.further[3] ==
            kCandidates);
    Require(stats.kept == result.count);
    return 0;
}
