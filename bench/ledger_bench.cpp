// The ledger at 10,000 entries, years of daily play: the time to add one more
// (read, check, rewrite safely under the lock; goal 20 ms) and to score it
// against the draws (goal 50 ms). Prints the figures; a timed test would fail
// on a busy machine for nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "history.h"
#include "history_gen.h"
#include "ledgerfile.h"
#include "process.h"
#include "safewrite.h"

namespace {

using namespace vostrel;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 10'000;

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each entry the list a real run gives: a previous draw, a kill text and a
// banker digit; every third one played as groups.
TLedger MakeLedger(const THistory &history)
{
    std::mt19937 rng(11);
    TLedger ledger;
    TNumTable table;
    BuildNumTable(table);
    for (int i = 0; i < kEntries; ++i) {
        TLedgerEntry entry;
        entry.id = i + 1;
        entry.recorded = "2026-12-12 22:38:03";
        const TDraw &draw = history.draws[static_cast<std::size_t>(i) % history.draws.size()];
        entry.issue = THistory::Issue(draw);
        const TPrevDigits prev{static_cast<int>(rng() % 10), static_cast<int>(rng() % 10),
                               static_cast<int>(rng() % 10)};
        entry.previous = CandidateText(prev[0] * 100 + prev[1] * 10 + prev[2]);
        entry.kill = std::to_string(rng() % 100) + " " + std::to_string(rng() % 100);
        entry.banker = std::to_string(rng() % 10);
        entry.group = i % 3 == 0;
        entry.multiple = 1 + static_cast<int>(rng() % 3);
        FilterNumbers(table, prev, entry.kill, entry.banker);
        entry.numbers = ParseLedgerNumbers(
                            entry.group ? MakeGroupText(table).text : MakeResultText(table).text, entry.group)
                            .numbers;
        ledger.entries.push_back(std::move(entry));
    }
    return ledger;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const THistoryResult history = ReadHistory(test::MakeHistoryText(kEntries, 5));
    if (!history.Ok())
        return 1;
    const TLedger ledger = MakeLedger(history.history);
    test::TTempDir dir;
    const TLedgerPlace place = LedgerPlaceAt(dir / "ledger.csv");
    const std::string text = WriteLedger(ledger);
    test::WriteFileBytes(place.path, text);
    long long numbers = 0;
    for (const TLedgerEntry &entry : ledger.entries)
        numbers += entry.Count();
    std::printf("ledger: %d entries, %lld numbers (%.0f a list), %.1f MB\n", kEntries, numbers,
                static_cast<double>(numbers) / kEntries, static_cast<double>(text.size()) / 1e6);

    std::vector<double> adds, checks, saves, reads, writes, loads, scores;
    const TLedgerEntry added = ledger.entries.back();
    for (int round = 0; round < 15; ++round) {
        auto start = Clock::now();
        const TLedgerAdd add = AddLedgerEntry(place, added);
        adds.push_back(Ms(start));
        if (!add.error.Ok())
            return 1;
        // Back to 10,000 entries for the next round.
        if (!RemoveLedgerEntry(place, add.id).Ok())
            return 1;

        start = Clock::now();
        const TLedgerRead check = ReadLedger(text, false);
        checks.push_back(Ms(start));
        start = Clock::now();
        if (!WriteFileSafely(dir / "copy.csv", text).Ok() || check.count != kEntries)
            return 1;
        saves.push_back(Ms(start));

        start = Clock::now();
        const TLedgerRead read = ReadLedger(text);
        reads.push_back(Ms(start));
        start = Clock::now();
        const std::string written = WriteLedger(read.ledger);
        writes.push_back(Ms(start));

        start = Clock::now();
        const TLedgerLoad load = LoadLedgerFile(place);
        loads.push_back(Ms(start));
        start = Clock::now();
        const TLedgerScore score = ScoreLedger(load.ledger, history.history);
        scores.push_back(Ms(start));
        if (score.scored != kEntries || written != text)
            return 1;
    }
    std::printf("add one entry (read, check, write safely, locked): %6.1f ms  (goal 20 ms)\n", Median(adds));
    std::printf("  of which checking every line:                     %6.1f ms\n", Median(checks));
    std::printf("  of which writing the file safely (with fsync):    %6.1f ms\n", Median(saves));
    std::printf("reading every entry (a window's list):            %6.1f ms\n", Median(reads));
    std::printf("writing every entry (a removal):                  %6.1f ms\n", Median(writes));
    std::printf("score: load the file                              %6.1f ms\n", Median(loads));
    std::printf("score: scoring itself                             %6.1f ms\n", Median(scores));
    std::printf("score in all (load and score):                    %6.1f ms  (goal 50 ms)\n",
                Median(loads) + Median(scores));
    return 0;
}
