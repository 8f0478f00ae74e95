// The program's own draw history (draws.csv): one list of draws kept for the
// player instead of a file found and edited by hand. Text in and text out:
// where the file lives, its lock and the writing are ledgerfile's
// (drawsfile.h), so that the command line and both windows share every rule
// here.
//
// The file is UTF-8 with a byte-order mark, so that a spreadsheet opens it in
// Chinese: the header 期号,开奖日期,开奖号码, then one draw a line by issue,
// the date as 2026-08-20 or empty when unknown. Messages are GBK like every
// engine text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history.h"

namespace vostrel {

struct TDrawEntry {
    std::string issue;       // its digits as written ("2026224", "02358")
    std::int64_t number = 0; // the issue as a number: order and sameness
    std::string date;        // "2026-08-20", empty when unknown
    int draw = 0;            // 0-999
};

struct TDraws {
    std::vector<TDrawEntry> entries; // by issue number, ascending, each issue once
};

struct TDrawsRead {
    TDraws draws;      // empty when error is set: nothing partial
    std::string error; // GBK: "第 3 行无法读取：…（“…”）", the line shown
    int line = 0;      // the 1-based line the error names, the header being line 1
    bool Ok() const { return error.empty(); }
};

// Reads draws.csv; empty bytes are no draws. UTF-8 (a byte-order mark is
// optional), GBK or UTF-16 with LF, CRLF or CR line ends, as an editor may
// save it again; the first line is a header only when it names 期号 and 号码.
// Blank lines are skipped, lines in any order are sorted; the date may be in
// any form DayOfDate reads and is kept as 2026-08-20; a YYNNN issue is read
// as YYYYNNN. Any line that cannot be read, issue 0, or an issue listed
// twice (in either form) makes the whole file an error.
TDrawsRead ReadDraws(std::string_view bytes);

// The file's bytes, "\r\n" line ends; ReadDraws reads them back exactly.
std::string WriteDraws(const TDraws &draws);

// The file read straight into a history, for the back-test, the trend and
// every change of the file: a tenth of the memory of TDraws, and what
// HistoryOfDraws(ReadDraws(bytes).draws) gives. The same errors as ReadDraws.
struct TDrawsHistoryRead {
    THistory history;
    std::string error; // GBK
    int line = 0;
    bool Ok() const { return error.empty(); }
};
TDrawsHistoryRead ReadDrawsHistory(std::string_view bytes);

// The file's bytes of a history read so, without the draw of issue `without`
// (none for -1).
std::string WriteDraws(const THistory &held, std::int64_t without = -1);

// MergeDraws for a history read by ReadDrawsHistory: counts what `from`
// adds and skips, or refuses it; out gets the merged file's bytes when
// anything is added, and is left alone otherwise.
struct TDrawsMerge;
TDrawsMerge MergeDrawsText(const THistory &held, const TDraws &from, std::string &out);

// A YYNNN issue as its YYYYNNN form (26001 as 2026001), so that one draw is
// never kept under both.
void WidenIssue(TDrawEntry &entry);

// The draws of a history as the file keeps them: dates the reader cannot
// tell a day in are left out rather than kept in a form nothing reads, and
// YYNNN issues are widened. In issue order, but a history may name one issue
// under both widths, or issue 0: MergeDraws makes such a list the file's.
TDraws DrawsOfHistory(const THistory &history);

// The draws as the back-test and the ledger's scoring read a history: exactly
// what ReadHistory makes of the file's bytes. Empty when there are none.
THistory HistoryOfDraws(const TDraws &draws);

struct TDrawsMerge {
    int added = 0;
    int skipped = 0;   // already there with the same draw
    std::string error; // GBK, naming the issue and both draws; nothing merged then
    bool Ok() const { return error.empty(); }
};

// Adds the draws of `from` that `into` lacks. An issue already there with
// the same draw is skipped (its date too: what is kept is never changed by an
// import); one with another draw refuses the whole merge and leaves `into`
// as it was.
TDrawsMerge MergeDraws(TDraws &into, const TDraws &from);

// Removes the draw of this issue (compared as a number); false when absent.
bool RemoveDraw(TDraws &draws, std::int64_t issue);

// A run of missing issues between two draws held, first and last as written.
struct TDrawsGap {
    std::string first, last;
    std::int64_t count = 0;
};

struct TDrawsCheck {
    int draws = 0;
    std::string firstIssue, lastIssue, lastDate; // empty when there are no draws (date: or no date)
    std::vector<TDrawsGap> gaps;                 // by the reader's rules (FollowsIssue)
    // The issues missing in all. Across a year turn only those surely missing
    // are counted: the new year's before its first draw held, one for a year
    // that ended before its 300th issue (its last issue is unknown), and 300
    // for each year between without any draw (the least a year holds).
    std::int64_t missing = 0;
};

TDrawsCheck CheckDraws(const TDraws &draws);

// How the command line and the draws window say what a history holds, so
// that both read alike. 8732 as "8,732", as a person reads a count of draws.
std::string GroupedCount(std::int64_t count);
// "共 8,732 期，2002001–2026224，最近 2026-08-20" (GBK), the date only when the
// latest draw has one; empty for no draws.
std::string DrawsSummaryText(const TDrawsCheck &check);
// A run of missing issues as "2026101–2026103", or "2026101" alone (GBK).
std::string DrawsGapText(const TDrawsGap &gap);

// A date in the one form the file keeps ("2026-08-20") naming a real day:
// what a player gives is then exactly what is kept.
bool IsIsoDate(std::string_view date);
// The day after a date DayOfDate reads, as 2026-08-21; empty for no date.
std::string DayAfter(std::string_view date);

} // namespace vostrel
