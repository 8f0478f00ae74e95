// The program's draw history at 10,000 draws, nearly thirty years of daily
// draws: importing them all into an empty file, and adding one draw to the
// full file (read, check, merge and a safe rewrite, under the lock), through
// the library a window calls and through vostrel-cli. Prints the figures; a
// timed test would fail on a busy machine for nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "drawsfile.h"
#include "history_gen.h"
#include "process.h"

namespace {

using namespace vostrel;
using Clock = std::chrono::steady_clock;

constexpr int kDraws = 10'000;

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// vostrel-cli's median time over rounds, each made ready by prepare.
double Command(const std::vector<std::string> &args, void (*prepare)(const std::string &),
               const std::string &path)
{
    std::vector<std::string> argv = {VOSTREL_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<double> times;
    for (int round = 0; round < 7; ++round) {
        prepare(path);
        const auto start = Clock::now();
        const test::TProcessResult r = test::RunProcess(argv);
        times.push_back(Ms(start));
        if (r.status != 0)
            std::printf("  failed: %s\n", r.err.c_str());
    }
    return Median(times);
}

std::string gFull; // the draws file with every draw but the one added

} // namespace

int main()
{
    test::TTempDir dir;
    const std::string source = dir / "history.txt";
    const std::string historyText = test::MakeHistoryText(kDraws + 1, 7);
    test::WriteFileBytes(source, historyText);
    const THistoryResult read = ReadHistory(historyText);
    if (!read.Ok())
        return 1;
    TDraws all = DrawsOfHistory(read.history);
    const TDrawEntry last = all.entries.back();
    all.entries.pop_back();
    gFull = WriteDraws(all);
    const std::string path = dir / "draws.csv";
    std::printf("draws: %d draws, %.0f KB as draws.csv\n", kDraws, static_cast<double>(gFull.size()) / 1024);

    std::vector<double> imports, adds, loads;
    for (int round = 0; round < 15; ++round) {
        std::remove(path.c_str());
        auto start = Clock::now();
        const TDrawsChange imported = ImportDrawsFile(DrawsPlaceAt(path), all);
        imports.push_back(Ms(start));
        if (!imported.error.Ok() || imported.total != kDraws)
            return 1;
        start = Clock::now();
        const TDrawsChange added = AddDrawToFile(DrawsPlaceAt(path), last);
        adds.push_back(Ms(start));
        if (!added.error.Ok() || added.total != kDraws + 1)
            return 1;
        start = Clock::now();
        if (LoadDrawsHistory(DrawsPlaceAt(path)).history.draws.size() != kDraws + 1)
            return 1;
        loads.push_back(Ms(start));
    }
    std::printf("import %d draws into an empty file (library):   %6.1f ms\n", kDraws, Median(imports));
    std::printf("add one draw to a %d-draw file (library):       %6.1f ms\n", kDraws, Median(adds));
    std::printf("load the draws as a history (library):            %6.1f ms\n", Median(loads));

    // The same from a shell: the file read from disk, the process started.
    const double cliImport = Command(
        {"draws", "import", source, "--draws", path}, [](const std::string &p) { std::remove(p.c_str()); },
        path);
    // The history made one draw more than the file holds: that one is added.
    const double cliAdd = Command(
        {"draws", "add", last.issue, CandidateText(last.draw), "--draws", path},
        [](const std::string &p) { test::WriteFileBytes(p, gFull); }, path);
    // What starting the program costs alone, for the two above.
    const double floor = Command(
        {"--version"}, [](const std::string &) {}, path);
    std::printf("vostrel-cli --version (the start-up alone):        %6.1f ms\n", floor);
    std::printf("vostrel-cli draws import of %d draws:            %6.1f ms\n", kDraws + 1, cliImport);
    std::printf("vostrel-cli draws add to a %d-draw file:         %6.1f ms\n", kDraws, cliAdd);
    return 0;
}
