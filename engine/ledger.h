// The betting ledger (投注记录): what the player really bought, one entry a
// list of tickets for one issue, and how each did once its draw is known.
// Text in and text out: where the file lives, its lock and the writing are
// ledgerfile's, so the command line and both windows share every rule here.
//
// Texts in entries and messages are GBK like the rest of the engine; the file
// is UTF-8 with a byte-order mark, so that a spreadsheet opens it in Chinese.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conditions.h"
#include "history.h"

namespace vostrel {

struct TLedgerEntry {
    int id = 0;           // 1 or more, once in a ledger; given when the entry is added
    std::string recorded; // local time, "2026-12-12 22:38:03"; given when added if empty
    std::string issue;    // the issue bought for, its digits as the player wrote them
    // The inputs of the filter run that made the list, for the player's own
    // reference: the previous draw ("123"), empty when the numbers were given
    // as they are (an edited box); the kill and banker texts as typed (GBK);
    // the conditions with the tolerance.
    std::string previous;
    std::string kill, banker;
    TConditions conditions;
    bool group = false; // group play: numbers are groups, digits ascending ("015")
    int multiple = 1;   // 倍数, 1 to kLedgerMaxMultiple
    // What was bought, ascending and each once: candidates 0-999, or group
    // numbers (GroupOf) in group play. Never recomputed from the inputs.
    std::vector<int> numbers;

    int Count() const { return static_cast<int>(numbers.size()); }
};

inline constexpr int kLedgerMaxMultiple = 1'000'000;
// Ids are at most nine digits; a ledger whose largest id is this takes no more.
inline constexpr int kLedgerMaxId = 999'999'999;
// The 金额 column is what the entry cost at the standard 2 yuan a ticket;
// scoring takes a price of its own.
inline constexpr double kLedgerColumnPrice = 2;

struct TLedger {
    std::vector<TLedgerEntry> entries; // in the order recorded

    int NextId() const; // one more than the largest id, 1 for an empty ledger
    // The position of the entry with this id, or -1.
    int Find(int id) const;
};

struct TLedgerRead {
    TLedger ledger;    // empty when error is set: nothing partial
    int count = 0;     // entries read, kept or not
    int nextId = 1;    // one more than the largest id
    std::string error; // GBK: "第 3 行无法读取：…"
    int line = 0;      // the 1-based line the error names, the header being line 1
    bool Ok() const { return error.empty(); }
};

// Reads a ledger file's bytes; empty bytes are an empty ledger. A byte-order
// mark is optional, blank lines are skipped, a field may be quoted across
// lines. Any line that cannot be read makes the whole file an error. Without
// keepEntries every line is checked just the same but none is kept: all that
// adding an entry needs.
TLedgerRead ReadLedger(std::string_view bytes, bool keepEntries = true);

// The file's bytes: a byte-order mark, the header line
// 编号,记录时间,期号,上期,杀二码,胆码,条件,容错,玩法,倍数,注数,金额,号码
// and one line an entry, "\r\n" line ends, fields quoted as CSV needs.
// ReadLedger reads them back exactly.
std::string WriteLedger(const TLedger &ledger);
// One entry's line, "\r\n" included, added to out: how a new entry joins a
// file that has just been read without fault, without writing every other
// line afresh.
void AppendLedgerLine(std::string &out, const TLedgerEntry &entry);

// Where the line of the entry with this id lies in a ledger's bytes, its line
// end included, so that a removal writes every other byte as it was. Only the
// first field of each line is looked at: the bytes are to have been read
// without fault before, or to be as this program left them.
struct TLedgerSpan {
    std::size_t begin = 0, end = 0;
};
std::optional<TLedgerSpan> FindLedgerLine(std::string_view bytes, int id);

// The conditions as one readable GBK text, "和值 10-17；形态 组六", empty when
// none is on; and reading such a text back (the tolerance is not in it).
std::string LedgerConditionsText(const TConditions &conditions);
struct TLedgerConditionsParse {
    std::optional<TConditions> conditions;
    std::string error; // GBK
};
TLedgerConditionsParse ParseLedgerConditions(std::string_view gbk);

struct TNumbersParse {
    std::vector<int> numbers; // ascending, each once; empty on an error
    std::string error;        // GBK, naming the number that is wrong
};

// Reads a results text (an edited box, a saved results file, the 号码 column):
// three-digit numbers separated by blanks. In group play each number stands
// for its group (510 is 015) and a triple is refused, since it cannot be
// played as a group. A number or group given twice is an error, and so is a
// text without any number: neither is a list anybody bought.
TNumbersParse ParseLedgerNumbers(std::string_view text, bool group);

// Whether text is an issue: 1 to 18 digits, not all zeros.
bool IsLedgerIssue(std::string_view text);

// Scoring against a draw history.
struct TLedgerPrices {
    double price = 2;           // yuan a ticket
    double prize = 1040;        // a straight hit
    double prizePair = 346;     // a group hit on a pair-form draw (组三)
    double prizeDistinct = 173; // a group hit on a distinct one (组六)
};

struct TLedgerRow {
    int id = 0;
    std::string issue;
    int count = 0;
    int multiple = 1;
    std::optional<int> draw; // the draw 0-999; nothing while pending
    bool hit = false;
    double cost = 0;  // count x price x multiple, pending or not
    double prize = 0; // prize x multiple on a hit
};

struct TLedgerScore {
    int entries = 0, scored = 0, pending = 0, hits = 0;
    // Over the scored entries alone, like cost, prize, net and return: what
    // chance predicts for the same lists, Σ count/1000 for straight entries
    // and Σ (3 pair + 6 distinct groups)/1000 for group ones.
    double expectedHits = 0;
    double intervalLow = 0, intervalHigh = 0; // 95%, normal approximation
    double ratio = 0;                         // hits / expected; 0 when nothing was expected
    double cost = 0, prize = 0, net = 0, returnRate = 0;
    bool anyStraight = false, anyGroup = false; // the plays among the entries
    std::vector<TLedgerRow> rows;               // one an entry, in the ledger's order
};

// An entry is scored when the history holds its issue (compared as numbers,
// so "02358" is 2358), and pending otherwise.
TLedgerScore ScoreLedger(const TLedger &ledger, const THistory &history, const TLedgerPrices &prices = {});

// The summary in Chinese, one figure a line, ending with what the figures
// mean (the back-test's line for each play the ledger holds); GBK. Before
// any entry's draw is known it says so instead of figures of 0.
std::string LedgerScoreSummary(const TLedgerScore &score, const TLedgerPrices &prices = {});

// One line an entry for a person, GBK, without the numbers:
// "3  2026-12-12 22:38:03  第 2026123 期  直选 75 注 ×2 300 元  上期 123 杀二码 12 …";
// a group entry counts 组: "组选 40 组".
std::string LedgerListLine(const TLedgerEntry &entry);
// The part of that line after the cost: the inputs the list came from,
// "上期 123  杀二码 12  胆码 5", or that the numbers were recorded as given.
std::string LedgerInputsText(const TLedgerEntry &entry);

} // namespace vostrel
