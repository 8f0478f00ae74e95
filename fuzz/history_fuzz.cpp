// The draw-history reader on arbitrary bytes: it either refuses the input with
// a short message or returns draws in strict issue order with the gaps
// counted, and what it returns reads back the same when written plainly.
#include <fuzzer/FuzzedDataProvider.h>

#include "backtest.h"
#include "history.h"
#include "require.h"

namespace {

void CheckHistory(const vostrel::THistory &history)
{
    using namespace vostrel;
    Require(!history.draws.empty());
    Require(history.gapBefore.size() == history.draws.size() && !history.gapBefore[0]);
    int gaps = 0;
    for (std::size_t i = 0; i < history.draws.size(); ++i) {
        const TDraw &d = history.draws[i];
        for (int digit : d.digits)
            Require(digit >= 0 && digit <= 9);
        if (i > 0) {
            Require(history.draws[i - 1].number < d.number);
            gaps += history.gapBefore[i];
        }
    }
    Require(gaps == history.gaps);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace vostrel;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const THistoryResult result = ReadHistory(bytes);
    if (!result.Ok()) {
        Require(result.history.draws.empty());
        Require(result.error.size() < 400); // a shown line is cut short
        return 0;
    }
    CheckHistory(result.history);

    // Written back as CSV under a header, one line a draw, it reads the same.
    // Dates decide year turns, so they go along when a line can hold them.
    const THistory &history = result.history;
    bool plainDates = true;
    for (const TDraw &d : history.draws)
        for (char c : history.Date(d))
            plainDates = plainDates && static_cast<unsigned char>(c) >= 0x20 && d.dateSize < 1000;
    std::string plain = "issue,date,draw\n";
    for (const TDraw &d : history.draws) {
        std::string date;
        for (char c : plainDates ? history.Date(d) : std::string_view())
            date += c == '"' ? std::string("\"\"") : std::string(1, c);
        plain += THistory::Issue(d) + ",\"" + date + "\"," +
                 CandidateText(d.digits[0] * 100 + d.digits[1] * 10 + d.digits[2]) + '\n';
    }
    const THistoryResult again = ReadHistory(plain);
    Require(again.Ok() && again.history.draws.size() == history.draws.size());
    for (std::size_t i = 0; i < again.history.draws.size(); ++i)
        Require(again.history.draws[i].number == history.draws[i].number &&
                again.history.draws[i].digits == history.draws[i].digits &&
                (!plainDates || again.history.gapBefore[i] == history.gapBefore[i]));

    // And a back-test over it keeps its sums straight.
    const TBacktestReport report = RunBacktest(result.history, TBacktestOptions{"12", "5", 0, 2, 1040});
    Require(report.periods == static_cast<int>(report.rows.size()));
    Require(report.periods + report.gaps == static_cast<int>(result.history.draws.size()) - 1 ||
            report.periods == 0);
    Require(report.hits <= report.periods && report.intervalLow <= report.expectedHits &&
            report.expectedHits <= report.intervalHigh);
    return 0;
}
