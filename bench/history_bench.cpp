// Reading a two-million-line history, as one process does it from a cold
// start: the time the engine takes, and the peak memory against the file's
// size (the file's bytes are held while they are read, and count).
//
//   history_bench            makes the file, reads it in a child, prints figures
//   history_bench --read F   the child: reads F and prints draws, ms and peak
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "history.h"
#include "history_gen.h"
#include "process.h"

namespace {

constexpr int kDraws = 2'000'000;

int ReadOne(const char *path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto start = std::chrono::steady_clock::now();
    const vostrel::THistoryResult result = vostrel::ReadHistory(bytes);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!result.Ok())
        return 1;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu %.1f %ld\n", result.history.draws.size(), ms, usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
        return ReadOne(argv[2]);

    vostrel::test::TTempDir dir;
    const std::string path = dir / "history.txt";
    std::size_t fileBytes = 0;
    {
        const std::string text = vostrel::test::MakeHistoryText(kDraws, 1);
        fileBytes = text.size();
        vostrel::test::WriteFileBytes(path, text);
    }
    // A baseline: the same child reading a one-line history holds the program
    // and its libraries, which are not the reader's.
    const std::string tiny = dir / "tiny.txt";
    vostrel::test::WriteFileBytes(tiny, "2024001 123\n");
    const std::string self = "/proc/self/exe";
    char program[4096] = {};
    if (readlink(self.c_str(), program, sizeof program - 1) <= 0)
        return 1;

    double bestMs = 1e9;
    long peakKb = 0, baseKb = 0;
    std::size_t draws = 0;
    for (int run = 0; run < 3; ++run) {
        const auto big = vostrel::test::RunProcess({program, "--read", path});
        const auto small = vostrel::test::RunProcess({program, "--read", tiny});
        double ms = 0;
        long childKb = 0;
        std::istringstream(big.out) >> draws >> ms >> childKb;
        if (big.status != 0 || draws != static_cast<std::size_t>(kDraws)) {
            std::fprintf(stderr, "history_bench: the history did not read (%s)\n", big.err.c_str());
            return 1;
        }
        bestMs = std::min(bestMs, ms);
        peakKb = big.peakKb;
        baseKb = small.peakKb;
    }
    const double fileMb = static_cast<double>(fileBytes) / (1 << 20);
    const double peakMb = static_cast<double>(peakKb - baseKb) / 1024;
    std::printf("history read: %d lines, %.1f MB file\n", kDraws, fileMb);
    std::printf("  engine time   %.0f ms (best of 3; goal at most 1000 ms)\n", bestMs);
    std::printf("  peak memory   %.0f MB above a one-line read = %.2f times the file (goal under 3)\n",
                peakMb, peakMb / fileMb);
    return 0;
}
