/*
 * Screens the 1000 three-digit candidates. BuildNumTable lays out one row per number, and
 * TKillPairs and TBankerDigits reduce the kill and banker texts to digit and pair lookups in one
 * pass. FilterNumbers turns those lookups, the previous draw and the conditions into each row's
 * flag. MakeResultText and MakeGroupText read only the flags, and GroupOf shares the per-candidate
 * values that Values builds once per process. A table must come from BuildNumTable before
 * filtering, because the filter reads digits from each row but takes condition values from the
 * row's index.
 */
#include "numfilter.h"

#include <algorithm>

namespace vostrel {

void BuildNumTable(TNumTable &table)
{
    // Row i holds the digits of i, so row 507 holds 5, 0 and 7, and its flag starts at 0
    // (passing); FilterNumbers relies on that match.
    int index = 0;
    for (int bai = 0; bai < 10; ++bai)
        for (int shi = 0; shi < 10; ++shi)
            for (int ge = 0; ge < 10; ++ge)
                table[index++] = TNumRec{bai, shi, ge, 0};
}

// Trimming only strips bytes of 0x20 or lower from the ends. Those are never
// digits, so they cannot form or break a pair; all trimming decides is whether
// anything is left, which is whether any byte above 0x20 occurs at all.
void TKillPairs::Feed(std::string_view chunk)
{
    // prev_ outlives each call, so a pair split across chunks, such as "1" then "2", still marks 1
    // followed by 2.
    for (char c : chunk) {
        // Once all 100 ordered pairs are marked, a digit byte has already set nonblank_, so
        // skipping the rest of the text changes no answer.
        if (Complete())
            return;
        nonblank_ = nonblank_ || !IsBlank(c);
        // Any non-digit byte, each byte of a GBK character included, yields -1 and breaks
        // adjacency, so in "1,2" neither 1-2 nor 2-1 is marked.
        const int digit = (c >= '0' && c <= '9') ? c - '0' : -1;
        // A repeated pair counts once, so seen_ counts distinct ordered pairs and reaches 100 at
        // most; "11" marks the pair 1-1.
        if (digit >= 0 && prev_ >= 0 && !adjacent_[prev_][digit]) {
            adjacent_[prev_][digit] = true;
            ++seen_;
        }
        prev_ = digit;
    }
}

void TBankerDigits::Feed(std::string_view chunk)
{
    for (char c : chunk) {
        // All ten digits present means a digit byte has already set nonblank_, so stopping early
        // loses nothing.
        if (Complete())
            return;
        nonblank_ = nonblank_ || !IsBlank(c);
        if (c >= '0' && c <= '9' && !present_[c - '0']) {
            present_[c - '0'] = true;
            ++seen_;
        }
    }
}

void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, std::string_view killfield,
                   std::string_view bankerfield)
{
    FilterNumbers(table, prevdigits, TKillPairs(killfield), TBankerDigits(bankerfield));
}

namespace {

// What the conditions ask of each candidate, worked out once per process and
// packed so that a run looks up a few small tables per candidate instead of
// testing nine conditions: the sum; the odd, big and prime counts two bits
// each; span and form together.
struct TConditionValues {
    std::array<std::uint8_t, kCandidates> sum, counts, spanForm;
    std::array<std::int16_t, kCandidates> group;
    TConditionValues()
    {
        for (int i = 0; i < kCandidates; ++i) {
            sum[i] = static_cast<std::uint8_t>(ConditionValue(kCondSum, i));
            // Each count must lie in 0-3 to fit its two bits. Counts of 1, 2 and 3 pack to 1 + 2*4
            // + 3*16 = 57, which FilterNumbers splits again with v & 3, v >> 2 & 3 and v >> 4 & 3.
            counts[i] =
                static_cast<std::uint8_t>(ConditionValue(kCondOdd, i) | ConditionValue(kCondBig, i) << 2 |
                                          ConditionValue(kCondPrime, i) << 4);
            // Span 7 with form 2 packs to 23, and Form recovers 23 % 3 = 2; form must stay below 3
            // for this to decode.
            spanForm[i] =
                static_cast<std::uint8_t>(ConditionValue(kCondSpan, i) * 3 + ConditionValue(kCondForm, i));
            // Sorting makes every ordering of the same digits share one value: 510 and 051 both
            // give 15.
            int d[3] = {i / 100, i / 10 % 10, i % 10};
            std::sort(d, d + 3);
            group[i] = static_cast<std::int16_t>(d[0] * 100 + d[1] * 10 + d[2]);
        }
    }
    int Form(int candidate) const { return spanForm[candidate] % 3; }
};

const TConditionValues &Values()
{
    // A function-local static is built on first use, and the language runs that initialisation
    // once even with concurrent callers.
    static const TConditionValues values;
    return values;
}

} // namespace

void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, std::string_view killfield,
                   std::string_view bankerfield, const TConditions &conditions)
{
    FilterNumbers(table, prevdigits, TKillPairs(killfield), TBankerDigits(bankerfield), conditions);
}

void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, const TKillPairs &kill,
                   const TBankerDigits &banker)
{
    FilterNumbers(table, prevdigits, kill, banker, TConditions{});
}

void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, const TKillPairs &kill,
                   const TBankerDigits &banker, const TConditions &conditions)
{
    // Everything a rule asks about a digit or a digit pair, looked up once per
    // run instead of once per candidate.
    bool sameSize[3][10];
    bool sameParity[3][10];
    for (int pos = 0; pos < 3; ++pos) {
        for (int d = 0; d < 10; ++d) {
            sameSize[pos][d] = d / 5 == prevdigits[pos] / 5;
            sameParity[pos][d] = d % 2 == prevdigits[pos] % 2;
        }
    }
    // A blank-only kill or banker text switches its rule off, so pairKilled or bankerMiss stays
    // all false and no candidate fails that rule.
    const bool killing = !kill.Empty();
    const bool banking = !banker.Empty();
    bool pairKilled[10][10];
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            pairKilled[a][b] = killing && kill.Hits(a, b);
    bool bankerMiss[10];
    for (int d = 0; d < 10; ++d)
        bankerMiss[d] = banking && !banker.Holds(d);

    // Each table says how many conditions a value fails: 0 when its condition is off.
    auto fails = [&](TCondition condition, int value) { return !conditions.Keeps(condition, value) ? 1 : 0; };
    std::uint8_t sumFails[28], countFails[64], spanFormFails[30], placeFails[3][10];
    for (int v = 0; v < 28; ++v)
        sumFails[v] = static_cast<std::uint8_t>(fails(kCondSum, v));
    // Every packed value from 0 to 63 is scored, so any count the per-candidate table holds finds
    // its entry.
    for (int v = 0; v < 64; ++v)
        countFails[v] = static_cast<std::uint8_t>(fails(kCondOdd, v & 3) + fails(kCondBig, v >> 2 & 3) +
                                                  fails(kCondPrime, v >> 4 & 3));
    for (int v = 0; v < 30; ++v)
        spanFormFails[v] = static_cast<std::uint8_t>(fails(kCondSpan, v / 3) + fails(kCondForm, v % 3));
    for (int d = 0; d < 10; ++d)
        for (int pos = 0; pos < 3; ++pos)
            placeFails[pos][d] =
                static_cast<std::uint8_t>(fails(static_cast<TCondition>(kCondHundreds + pos), d));
    const TConditionValues &values = Values();
    // With nothing on, failed would only be compared with 0, so the plain path below uses the
    // short-circuited OR and skips the ten-term sum.
    const bool plain = !conditions.AnyOn() && conditions.tolerance == 0;

    for (int index = 0; index < kCandidates; ++index) {
        TNumRec &rec = table[index];
        const int a = rec.bai, b = rec.shi, c = rec.ge;
        // The size rule fails only when all three positions differ in size from the previous draw
        // (0-4 small, 5-9 big): after 123, 567 fails but 167 passes.
        const bool sizeMiss = !sameSize[0][a] && !sameSize[1][b] && !sameSize[2][c];
        const bool parityMiss = !sameParity[0][a] && !sameParity[1][b] && !sameParity[2][c];
        // Hits tests both orders, so with kill text "25" candidate 521 fails through its
        // hundreds-tens pair 5-2.
        const bool pairHit = pairKilled[a][b] || pairKilled[a][c] || pairKilled[b][c];
        const bool noBanker = bankerMiss[a] && bankerMiss[b] && bankerMiss[c];
        if (plain) {
            rec.flag = (sizeMiss || parityMiss || pairHit || noBanker) ? 1 : 0;
            continue;
        }
        // Each rule and condition adds at most one; with tolerance 1 a candidate that fails only
        // the size rule gives 1 > 1 false and passes.
        const int failed = sizeMiss + parityMiss + pairHit + noBanker + sumFails[values.sum[index]] +
                           countFails[values.counts[index]] + spanFormFails[values.spanForm[index]] +
                           placeFails[0][a] + placeFails[1][b] + placeFails[2][c];
        rec.flag = failed > conditions.tolerance ? 1 : 0;
    }
}

int GroupOf(int candidate)
{
    return Values().group[candidate];
}

TGroupResult MakeGroupText(const TNumTable &table)
{
    const TConditionValues &v = Values();
    bool kept[kCandidates] = {};
    // Triples are skipped because they cannot be played as a group; several passing orderings of
    // one group mark the same entry once.
    for (int index = 0; index < kCandidates; ++index)
        if (table[index].flag == 0 && v.Form(index) != kFormTriple)
            kept[v.group[index]] = true;

    TGroupResult result;
    result.text.reserve(210 * 4); // 90 pair-form and 120 distinct groups at most
    for (int group = 0; group < kCandidates; ++group) {
        if (!kept[group])
            continue;
        // A group number has the same digits as its members, so its own form decides the tally:
        // group 115 counts as pair-form.
        ++(v.Form(group) == kFormPair ? result.pairs : result.distinct);
        result.text += CandidateText(group);
        result.text += ' ';
    }
    result.count = result.pairs + result.distinct;
    return result;
}

TResult MakeResultText(const TNumTable &table)
{
    TResult result;
    for (const TNumRec &rec : table)
        result.count += rec.flag == 0;
    // Sized from the count first, so the loop below fills exactly count entries of three digits
    // and a blank through the raw pointer.
    result.text.resize(static_cast<std::size_t>(result.count) * 4);

    char *out = result.text.data();
    for (int index = 0; index < kCandidates; ++index) {
        if (table[index].flag != 0)
            continue;
        out[0] = static_cast<char>('0' + index / 100);
        out[1] = static_cast<char>('0' + index / 10 % 10);
        out[2] = static_cast<char>('0' + index % 10);
        out[3] = ' ';
        out += 4;
    }
    return result;
}

TCheckOutcome CheckDraw(std::string_view drawtext, std::string_view boxtext)
{
    if (Trim(boxtext).empty())
        return TCheckOutcome::Clear;
    // Only a 4-byte draw text is searched, the width of one results entry; any other length leaves
    // the field as it is.
    if (drawtext.size() != 4)
        return TCheckOutcome::NoChange;
    return boxtext.find(drawtext) != std::string_view::npos ? TCheckOutcome::Hit : TCheckOutcome::Miss;
}

std::string_view CheckOutcomeText(TCheckOutcome outcome)
{
    switch (outcome) {
    case TCheckOutcome::Hit:
        return msg::kHit;
    case TCheckOutcome::Miss:
        return msg::kMiss;
    default:
        return {};
    }
}

TDrawParse ParseDraw(std::string_view drawtext)
{
    TDrawParse parse;
    // StrToInt also accepts a sign, leading blanks and hex prefixes, so "+12" or "$1F" pass this
    // test and are caught by the per-byte pass below.
    if (drawtext.size() != 3 || !StrToInt(drawtext)) {
        parse.status = TDrawParse::Status::NotThreeDigit;
        return parse;
    }
    for (int pos = 0; pos < 3; ++pos) {
        // Each byte is parsed alone: in " 12" the blank trims to nothing and is reported, as are
        // '+' in "+12" and '$' in "$1F".
        const std::optional<std::int32_t> digit = StrToInt(drawtext.substr(pos, 1));
        if (!digit) {
            parse.status = TDrawParse::Status::BadCharacter;
            parse.badChar = drawtext[pos];
            return parse;
        }
        parse.digits[pos] = *digit;
    }
    parse.status = TDrawParse::Status::Accepted;
    return parse;
}

std::string TDrawParse::ErrorText() const
{
    return FormatMessage(msg::kNotAnInteger, std::string_view(&badChar, 1));
}

} // namespace vostrel
