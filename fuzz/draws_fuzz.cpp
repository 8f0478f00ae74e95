// The draws file's reader on any bytes, and any history made the program's
// draws: a file it reads writes back to text that reads the same and writes
// the same again, and the back-test reads every draw of it; one it refuses
// names a line and keeps nothing. Every gap found counts at least one issue.
#include <cstdint>
#include <string>
#include <string_view>

#include "draws.h"
#include "require.h"

namespace {

using namespace vostrel;

bool Same(const TDraws &a, const TDraws &b)
{
    if (a.entries.size() != b.entries.size())
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const TDrawEntry &x = a.entries[i], &y = b.entries[i];
        if (x.issue != y.issue || x.number != y.number || x.date != y.date || x.draw != y.draw)
            return false;
    }
    return true;
}

void RequireSound(const TDraws &draws)
{
    for (std::size_t i = 0; i < draws.entries.size(); ++i) {
        const TDrawEntry &e = draws.entries[i];
        Require(e.draw >= 0 && e.draw < 1000 && e.number >= 0);
        Require(i == 0 || draws.entries[i - 1].number < e.number);
    }
    const std::string written = WriteDraws(draws);
    const TDrawsRead again = ReadDraws(written);
    Require(again.Ok() && Same(again.draws, draws));
    Require(WriteDraws(again.draws) == written);
    Require(HistoryOfDraws(draws).draws.size() == draws.entries.size());
    const TDrawsCheck check = CheckDraws(draws);
    Require(check.draws == static_cast<int>(draws.entries.size()));
    for (const TDrawsGap &gap : check.gaps)
        Require(gap.count >= 1 && !gap.first.empty() && !gap.last.empty());
    Require(check.missing >= static_cast<std::int64_t>(check.gaps.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const TDrawsRead read = ReadDraws(bytes);
    if (read.Ok())
        RequireSound(read.draws);
    else
        Require(read.line >= 1 && read.draws.entries.empty());

    // Read straight into a history, the file is refused or read alike.
    const TDrawsHistoryRead direct = ReadDrawsHistory(bytes);
    Require(direct.Ok() == read.Ok() && direct.line == read.line);
    if (direct.Ok())
        Require(direct.history.draws.size() == read.draws.entries.size() &&
                WriteDraws(direct.history) == WriteDraws(read.draws));

    const THistoryResult history = ReadHistory(bytes);
    if (history.Ok()) {
        // A history may name one draw under both widths of its issue, or
        // issue 0: merged on their own first, as every import is.
        TDraws imported;
        if (!MergeDraws(imported, DrawsOfHistory(history.history)).Ok())
            return 0;
        RequireSound(imported);
        TDraws merged = read.Ok() ? read.draws : TDraws{};
        const std::size_t before = merged.entries.size();
        const TDrawsMerge merge = MergeDraws(merged, imported);
        if (merge.Ok()) {
            Require(merged.entries.size() == before + static_cast<std::size_t>(merge.added));
            Require(static_cast<std::size_t>(merge.added + merge.skipped) == imported.entries.size());
            RequireSound(merged);
        } else {
            Require(merged.entries.size() == before);
        }
    }
    return 0;
}
