// What the safe writer does alike on every system.
#include "safewrite.h"
#include "safewrite_detail.h"

#include <cstdint>
#include <cstdio>

namespace vostrel {

std::string TemporaryPrefix(std::string_view targetName)
{
    // FNV-1a over the name with ASCII letters folded, since Windows takes
    // LEDGER.CSV and ledger.csv for one file: a leftover must be found under
    // either spelling, and one found for a file of another case is as dead.
    std::uint32_t hash = 2166136261u;
    for (const char c : targetName) {
        const unsigned char byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash = (hash ^ byte) * 16777619u;
    }
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(hash));
    return std::string(".vostrel-") + tag;
}

TWriteResult WriteFileSafely(const std::string &path, std::string_view bytes)
{
    return detail::WriteWithPolicy(path, bytes, TAwaitReader::No, detail::TPolicy::InPlaceWhereNeeded);
}

TWriteResult WriteFileSafely(const std::string &path, std::string_view bytes, TAwaitReader await)
{
    return detail::WriteWithPolicy(path, bytes, await, detail::TPolicy::InPlaceWhereNeeded);
}

TWriteResult ReplaceFileWhole(const std::string &path, std::string_view bytes)
{
    return detail::WriteWithPolicy(path, bytes, TAwaitReader::No, detail::TPolicy::Whole);
}

} // namespace vostrel
