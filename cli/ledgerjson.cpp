// The ledger and its score as JSON, for scripts: UTF-8 whatever the terminal's
// encoding, as JSON always is.
#include <cstdio>
#include <functional>

#include "ansicodec.h"
#include "ledgercmd.h"
#include "verdict.h"

namespace vostrel::cli {

namespace {

// Every fractional JSON number, costs, prizes and rates alike, goes through ShortDecimal with the
// same argument, so all fields share one format.
std::string Number(double value)
{
    return ShortDecimal(value, 6);
}

// A GBK text as a JSON string.
std::string String(std::string_view gbk)
{
    std::string out = "\"";
    for (char c : AnsiToUtf8(gbk)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

} // namespace

bool WriteLedgerJson(const TLedger &ledger, const std::function<bool(std::string_view)> &write)
{
    // Handed out a piece at a time: the whole text of a large ledger would be
    // half again the entries' memory.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string out = "[";
    out.reserve(kPiece + 8192);
    for (const TLedgerEntry &e : ledger.entries) {
        // A comma goes before every entry but the first, which is found by comparing the entry's
        // address with the vector's first element.
        if (&e != ledger.entries.data())
            out += ',';
        out += "{\"id\":";
        out += std::to_string(e.id);
        out += ",\"recorded\":";
        out += String(e.recorded);
        out += ",\"issue\":";
        out += String(e.issue);
        out += ",\"previous\":";
        // An entry recorded from a numbers file has an empty previous draw and shows null.
        out += e.previous.empty() ? std::string("null") : String(e.previous);
        out += ",\"kill\":";
        out += String(e.kill);
        out += ",\"banker\":";
        out += String(e.banker);
        out += ",\"conditions\":";
        out += String(LedgerConditionsText(e.conditions));
        out += ",\"tolerance\":";
        out += std::to_string(e.conditions.tolerance);
        out += ",\"play\":";
        out += e.group ? "\"group\"" : "\"straight\"";
        out += ",\"multiple\":";
        out += std::to_string(e.multiple);
        out += ",\"count\":";
        out += std::to_string(e.Count());
        out += ",\"cost\":";
        // cost = count × kLedgerColumnPrice × multiple.
        out += Number(e.Count() * kLedgerColumnPrice * e.multiple);
        out += ",\"numbers\":[";
        for (std::size_t i = 0; i < e.numbers.size(); ++i) {
            const int n = e.numbers[i];
            // Each number is written zero-padded from its digits: 51 gives "051". The first skips
            // the leading comma by starting one byte in and taking five bytes instead of six.
            const char number[] = {',',
                                   '"',
                                   static_cast<char>('0' + n / 100),
                                   static_cast<char>('0' + n / 10 % 10),
                                   static_cast<char>('0' + n % 10),
                                   '"'};
            out.append(number + (i ? 0 : 1), i ? 6 : 5);
        }
        out += "]}";
        // The buffer is handed on only between entries once it reaches kPiece, so a piece can pass
        // 1 MiB by part of an entry; a false from write stops at once.
        if (out.size() >= kPiece) {
            if (!write(out))
                return false;
            out.clear();
        }
    }
    // The closing bracket always goes out in a final write, so an empty ledger gives "[]\n".
    out += "]\n";
    return write(out);
}

std::string LedgerScoreJson(const TLedgerScore &s)
{
    std::string out =
        "{\"entries\":" + std::to_string(s.entries) + ",\"scored\":" + std::to_string(s.scored) +
        ",\"pending\":" + std::to_string(s.pending) + ",\"hits\":" + std::to_string(s.hits) +
        ",\"expected_hits\":" + Number(s.expectedHits) + ",\"interval_low\":" + Number(s.intervalLow) +
        ",\"interval_high\":" + Number(s.intervalHigh) + ",\"cost\":" + Number(s.cost) +
        ",\"prize\":" + Number(s.prize) + ",\"net\":" + Number(s.net) +
        ",\"return\":" + Number(s.returnRate) + ",\"verdict\":\"" +
        std::string(VerdictName(LedgerVerdict(s).kind)) + "\",\"rows\":[";
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const TLedgerRow &r = s.rows[i];
        // A row not yet drawn has null for both draw and hit; a drawn row has the draw as a quoted
        // three-digit text and hit as true or false.
        out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(r.id) + ",\"issue\":\"" + r.issue +
               "\",\"count\":" + std::to_string(r.count) + ",\"multiple\":" + std::to_string(r.multiple) +
               ",\"draw\":" + (r.draw ? '"' + CandidateText(*r.draw) + '"' : std::string("null")) +
               ",\"hit\":" + (r.draw ? (r.hit ? "true" : "false") : "null") + ",\"cost\":" + Number(r.cost) +
               ",\"prize\":" + Number(r.prize) + "}";
    }
    return out + "]}\n";
}

} // namespace vostrel::cli
