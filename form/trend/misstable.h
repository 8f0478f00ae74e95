// The miss tables (遗漏) as both windows show them: one model for the four of
// them (each digit at each place, the sums, the spans, the forms), each value
// with its count beside what chance predicts, its current and longest miss,
// how likely so long a miss is when the draws are random, and beside that its
// chance in the next draw, which no miss changes: a long miss is not "due".
#pragma once

#include <string>
#include <vector>

#include "trend.h"

namespace vostrel::form {

enum class TMissKind { Digits, Sums, Spans, Forms };

class TMissTable {
public:
    // What a column holds. The digits' table starts with the place; the
    // others start with the value.
    enum TField { kPlace, kValue, kCount, kExpected, kCurrentMiss, kMaxMiss, kChance, kNextChance };

    explicit TMissTable(TMissKind kind = TMissKind::Digits) : kind_(kind) {}
    TMissKind Kind() const { return kind_; }

    int Columns() const { return kind_ == TMissKind::Digits ? 8 : 7; }
    // The columns that name a row (the place and digit, or the value): they
    // stay in sight while the figures scroll.
    int FrozenColumns() const { return kind_ == TMissKind::Digits ? 2 : 1; }
    TField FieldOf(int column) const
    {
        return static_cast<TField>(kind_ == TMissKind::Digits ? column : column + 1);
    }
    std::string Header(int column) const; // GBK
    // A longer word on the column for its tooltip (GBK), empty when the
    // header says it all.
    std::string HeaderTip(int column) const;
    static int ColumnChars(TField field); // in digit widths, the header's included

    // Copies the figures of its kind, so the trend may go away afterwards;
    // the rows stand in their natural order (place, then value).
    void Set(const TTrend &trend);
    int Rows() const { return static_cast<int>(order_.size()); }
    std::string Cell(int row, int column) const; // GBK

    // The chance of a miss at least this long for a value that comes with
    // chance q each draw: (1 - q) to the power of the miss.
    static double MissChance(double q, int miss);

    // Rows that tie keep the natural order; numbers sort as numbers.
    void Sort(int column, bool ascending);
    // A header's click: that column ascending, descending when it already is.
    void HeaderClicked(int column);
    int SortColumn() const { return sortColumn_; } // -1: the natural order
    bool Ascending() const { return ascending_; }

private:
    struct TRow {
        int place = 0; // digits only
        int value = 0; // digit, sum, span, or form by TForm
        TMiss miss;
        double chance = 0;
        double next = 0; // its chance in any one draw
    };
    double Key(const TRow &row, TField field) const;

    TMissKind kind_;
    std::vector<TRow> rows_;
    std::vector<int> order_;
    int sortColumn_ = -1;
    bool ascending_ = true;
};

} // namespace vostrel::form
