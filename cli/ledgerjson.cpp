// The ledger and its score as JSON, for scripts: UTF-8 whatever the terminal's
// encoding, as JSON always is.
#include <cstdio>

#include "ansicodec.h"
#include "ledgercmd.h"

namespace vostrel::cli {

namespace {

std::string Number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? std::string("0") : text;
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

std::string LedgerJson(const TLedger &ledger)
{
    std::string out = "[";
    for (const TLedgerEntry &e : ledger.entries) {
        if (out.size() > 1)
            out += ',';
        out += "{\"id\":" + std::to_string(e.id) + ",\"recorded\":" + String(e.recorded) +
               ",\"issue\":" + String(e.issue) +
               ",\"previous\":" + (e.previous.empty() ? std::string("null") : String(e.previous)) +
               ",\"kill\":" + String(e.kill) + ",\"banker\":" + String(e.banker) +
               ",\"conditions\":" + String(LedgerConditionsText(e.conditions)) +
               ",\"tolerance\":" + std::to_string(e.conditions.tolerance) +
               ",\"play\":" + (e.group ? "\"group\"" : "\"straight\"") +
               ",\"multiple\":" + std::to_string(e.multiple) + ",\"count\":" + std::to_string(e.Count()) +
               ",\"cost\":" + Number(e.Count() * kLedgerColumnPrice * e.multiple) + ",\"numbers\":[";
        for (std::size_t i = 0; i < e.numbers.size(); ++i)
            out += (i ? ",\"" : "\"") + CandidateText(e.numbers[i]) + '"';
        out += "]}";
    }
    return out + "]\n";
}

std::string LedgerScoreJson(const TLedgerScore &s)
{
    std::string out =
        "{\"entries\":" + std::to_string(s.entries) + ",\"scored\":" + std::to_string(s.scored) +
        ",\"pending\":" + std::to_string(s.pending) + ",\"hits\":" + std::to_string(s.hits) +
        ",\"expected_hits\":" + Number(s.expectedHits) + ",\"interval_low\":" + Number(s.intervalLow) +
        ",\"interval_high\":" + Number(s.intervalHigh) + ",\"cost\":" + Number(s.cost) +
        ",\"prize\":" + Number(s.prize) + ",\"net\":" + Number(s.net) +
        ",\"return\":" + Number(s.returnRate) + ",\"rows\":[";
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const TLedgerRow &r = s.rows[i];
        out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(r.id) + ",\"issue\":\"" + r.issue +
               "\",\"count\":" + std::to_string(r.count) + ",\"multiple\":" + std::to_string(r.multiple) +
               ",\"draw\":" + (r.draw ? '"' + CandidateText(*r.draw) + '"' : std::string("null")) +
               ",\"hit\":" + (r.draw ? (r.hit ? "true" : "false") : "null") + ",\"cost\":" + Number(r.cost) +
               ",\"prize\":" + Number(r.prize) + "}";
    }
    return out + "]}\n";
}

} // namespace vostrel::cli
