// What the window 开奖数据… decides without a file: the draw its add row
// proposes, reading what the player typed there, and the status line under
// the table. Texts are GBK, as every form speaks.
#pragma once

#include <string>
#include <string_view>

#include "draws.h"

namespace vostrel::form {

// A day of the calendar as a front end reads its clock: no clock in here.
struct TDay {
    int year = 0, month = 0, day = 0;
};

struct TDrawProposal {
    std::string issue; // the issue after the latest draw; empty without draws
    // As 2026-08-20: today, or the day after the latest draw's date when that
    // is earlier (past draws typed in one after another).
    std::string date;
};

// The add row as the window opens or after a draw is added: the next issue
// by the same year-turn rules the ledger's recording proposes its issue by.
TDrawProposal ProposedDraw(const TDraws &draws, TDay today);

// The add row's fields, for focusing the one refused.
enum class TDrawField { Issue, Draw, Date };

struct TTypedDraw {
    TDrawEntry entry;
    std::string error; // GBK, naming the field; empty when the draw can be added
    TDrawField field = TDrawField::Issue;
    bool Ok() const { return error.empty(); }
};

// The three fields as typed (GBK): the issue in digits, the draw as "581",
// "5 8 1" or "5,8,1", the date as 2026-08-20 or left empty.
TTypedDraw ReadTypedDraw(std::string_view issue, std::string_view draw, std::string_view date);

// Empty, or a note (GBK) that the entry's date runs backwards: earlier than
// a draw held before it, or later than one held after it.
std::string DateOrderNote(const TDraws &draws, const TDrawEntry &entry);

struct TDrawsStatus {
    // "共 8,732 期，2002001–2026224，最近 2026-08-20；缺 3 期", or without draws
    // how to add them.
    std::string line;
    // The missing runs for the line's tooltip, or a box on a click:
    // "2026101–2026103、2026150", a few to a line, the rest counted. Empty
    // when nothing is missing.
    std::string gaps;
};

TDrawsStatus DrawsStatusOf(const TDrawsCheck &check);

} // namespace vostrel::form
