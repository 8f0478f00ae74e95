// The ledger at 10,000 entries, years of daily play: the time to add one more
// (under the lock; goal 20 ms) and to score it against the draws (goal 50 ms);
// then at 100,000 entries, far past any player's, what adding, removing and
// listing cost in time and in memory next to the file's size (goal: 100 ms
// and three times the file). Prints the figures; a timed test would fail on a
// busy machine for nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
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

constexpr int kEntries = 10'000, kManyEntries = 100'000;

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each entry the list a real run gives: a previous draw, a kill text and a
// banker digit; every third one played as groups.
TLedger MakeLedger(const THistory &history, int entries)
{
    std::mt19937 rng(11);
    TLedger ledger;
    TNumTable table;
    BuildNumTable(table);
    for (int i = 0; i < entries; ++i) {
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

// vostrel-cli on the large ledger: its time and its peak memory; what the
// last run printed.
std::string Command(const std::vector<std::string> &args, const char *what, double fileMb)
{
    std::vector<std::string> argv = {VOSTREL_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<double> times;
    long peakKb = 0;
    std::string out;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        const test::TProcessResult r = test::RunProcess(argv);
        times.push_back(Ms(start));
        peakKb = std::max(peakKb, r.peakKb);
        if (r.status != 0 && round == 0)
            std::printf("  %s failed: %s\n", what, r.err.c_str());
        out = r.out.substr(0, 32);
    }
    std::printf("vostrel-cli %-26s %7.1f ms  peak %6.1f MB (%.1f x the file)\n", what, Median(times),
                static_cast<double>(peakKb) / 1024, static_cast<double>(peakKb) / 1024 / fileMb);
    return out;
}

// Adding, removing and listing at 100,000 entries.
int Large(const std::string &path, const TLedgerEntry &added, double fileMb)
{
    std::printf("\nledger: %d entries, %.1f MB\n", kManyEntries, fileMb);
    std::vector<double> adds, removes, loads;
    for (int round = 0; round < 7; ++round) {
        auto start = Clock::now();
        const TLedgerAdd add = AddLedgerEntry(LedgerPlaceAt(path), added);
        adds.push_back(Ms(start));
        start = Clock::now();
        if (!add.error.Ok() || !RemoveLedgerEntry(LedgerPlaceAt(path), add.id).Ok())
            return 1;
        removes.push_back(Ms(start));
        start = Clock::now();
        if (LoadLedgerFile(LedgerPlaceAt(path)).ledger.entries.size() != kManyEntries)
            return 1;
        loads.push_back(Ms(start));
    }
    std::printf("add one entry:                                    %6.1f ms  (goal 100 ms)\n", Median(adds));
    std::printf("remove one entry:                                 %6.1f ms  (goal 100 ms)\n",
                Median(removes));
    std::printf("read every entry:                                 %6.1f ms  (goal 100 ms)\n", Median(loads));
    // Three entries added; the first of them removed by the three runs of
    // remove, once for real and twice as an unknown id.
    std::string id =
        Command({"ledger", "add", "--issue", "2026123", "123", "--ledger", path}, "ledger add", fileMb);
    Command({"ledger", "remove", id.substr(0, id.size() - 1), "--ledger", path}, "ledger remove", fileMb);
    Command({"ledger", "list", "--ledger", path}, "ledger list", fileMb);
    Command({"ledger", "list", "--json", "--ledger", path}, "ledger list --json", fileMb);
    return 0;
}

} // namespace

int main()
{
    const THistoryResult history = ReadHistory(test::MakeHistoryText(kManyEntries, 5));
    if (!history.Ok())
        return 1;
    const TLedger ledger = MakeLedger(history.history, kEntries);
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
    // The large ledger made and the memory that made it let go, so that the
    // commands run below start as small as they do from a shell.
    test::TTempDir large;
    const std::string path = large / "ledger.csv";
    double fileMb = 0;
    {
        const std::string bytes = WriteLedger(MakeLedger(history.history, kManyEntries));
        test::WriteFileBytes(path, bytes);
        fileMb = static_cast<double>(bytes.size()) / (1 << 20);
    }
    malloc_trim(0);
    return Large(path, added, fileMb);
}
