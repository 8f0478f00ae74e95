// The program's draw history at 10,000 draws, nearly thirty years of daily
// draws: importing them all into an empty file, and adding one draw to the
// full file (read, check, merge and a safe rewrite, under the lock), through
// the library a window calls and through vostrel-cli. Prints the figures; a
// timed test would fail on a busy machine for nothing.
//
// Then at 2,000,000 draws: the time and peak memory (through /usr/bin/time)
// of vostrel-cli trend on a file named as a history beside the same draws as
// the program's draws, and of draws add to that file: the program's draws
// should cost no more than the history.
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

// vostrel-cli's seconds and peak memory in MB, as /usr/bin/time gives them.
void Costly(const char *what, const std::vector<std::string> &args)
{
    std::vector<std::string> argv = {"/usr/bin/time", "-f", "@%e %M", VOSTREL_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    const test::TProcessResult r = test::RunProcess(argv);
    const std::size_t at = r.err.rfind('@');
    double seconds = 0, kb = 0;
    if (r.status != 0 || at == std::string::npos ||
        std::sscanf(r.err.c_str() + at, "@%lf %lf", &seconds, &kb) != 2) {
        std::printf("  %s failed: %s\n", what, r.err.c_str());
        return;
    }
    std::printf("%-58s %5.2f s %6.0f MB\n", what, seconds, kb / 1024);
}

void AtTwoMillion(const test::TTempDir &dir)
{
    constexpr int kMany = 2'000'000;
    const std::string history = dir / "big-history.txt", draws = dir / "big-draws.csv";
    {
        const std::string text = test::MakeHistoryText(kMany, 11);
        test::WriteFileBytes(history, text);
        TDraws all = DrawsOfHistory(ReadHistory(text).history);
        all.entries.pop_back(); // added again below
        test::WriteFileBytes(draws, WriteDraws(all));
    }
    std::printf("\nat %d draws (one run each; /usr/bin/time):\n", kMany);
    Costly("vostrel-cli trend HISTORY (the file named as a history)", {"trend", history});
    Costly("vostrel-cli trend (the same draws as the program's)", {"trend", "--draws", draws});
    const THistoryResult read = ReadHistory(test::ReadFileBytes(history));
    const TDraw &last = read.history.draws.back();
    Costly("vostrel-cli draws add (one draw to the program's)",
           {"draws", "add", THistory::Issue(last),
            CandidateText(last.digits[0] * 100 + last.digits[1] * 10 + last.digits[2]), "--draws", draws});
}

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
    AtTwoMillion(dir);
    return 0;
}
