// The ledger's file reader on any bytes: a file it reads writes back to text
// that reads the same and writes the same again; one it refuses names a line
// and keeps nothing; checking alone agrees with reading. A results text read
// as bought numbers is ascending, each once, every one a number or a group.
#include <cstdint>
#include <string>
#include <string_view>

#include "ledger.h"
#include "numfilter.h"
#include "require.h"

namespace {

using namespace vostrel;

bool SameEntries(const TLedger &a, const TLedger &b)
{
    if (a.entries.size() != b.entries.size())
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const TLedgerEntry &x = a.entries[i], &y = b.entries[i];
        if (x.id != y.id || x.recorded != y.recorded || x.issue != y.issue || x.previous != y.previous ||
            x.kill != y.kill || x.banker != y.banker || x.conditions.sets != y.conditions.sets ||
            x.conditions.tolerance != y.conditions.tolerance || x.group != y.group ||
            x.multiple != y.multiple || x.numbers != y.numbers)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const TLedgerRead read = ReadLedger(bytes);
    const TLedgerRead checked = ReadLedger(bytes, false);
    Require(checked.error == read.error && checked.line == read.line && checked.ledger.entries.empty());
    if (read.Ok()) {
        Require(checked.count == static_cast<int>(read.ledger.entries.size()));
        Require(checked.nextId == read.ledger.NextId());
        const std::string written = WriteLedger(read.ledger);
        const TLedgerRead again = ReadLedger(written);
        Require(again.Ok() && SameEntries(again.ledger, read.ledger));
        Require(WriteLedger(again.ledger) == written);
    } else {
        Require(read.line >= 1 && read.ledger.entries.empty());
    }

    for (const bool group : {false, true}) {
        const TNumbersParse numbers = ParseLedgerNumbers(bytes, group);
        Require(numbers.error.empty() != numbers.numbers.empty());
        for (std::size_t i = 0; i < numbers.numbers.size(); ++i) {
            const int n = numbers.numbers[i];
            Require(n >= 0 && n < 1000 && (i == 0 || numbers.numbers[i - 1] < n));
            Require(!group || (GroupOf(n) == n && ConditionValue(kCondForm, n) != kFormTriple));
        }
    }
    return 0;
}
