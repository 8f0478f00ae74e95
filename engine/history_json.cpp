// The two JSON shapes the draw-result services hand out. Kept in this one
// file so that the JSON library is a detail of the engine and of nothing else.
#include <nlohmann/json.hpp>

#include "history_detail.h"

namespace vostrel::detail {

namespace {

using nlohmann::json;

// Issue numbers come as strings, and from some services as numbers.
std::optional<std::string> IssueText(const json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_unsigned())
        return std::to_string(value.get<std::uint64_t>());
    return std::nullopt;
}

struct TShape {
    std::string_view list[2]; // the path to the list; an empty second step for none
    const char *issue, *date, *draw;
};

constexpr TShape kShapes[] = {
    {{"result", ""}, "code", "date", "red"},
    {{"value", "list"}, "lotteryDrawNum", "lotteryDrawTime", "lotteryDrawResult"},
};

// Counted before parsing, so that no input reaches a recursive step (the
// library's or ours) deeper than a shape needs.
bool NestsDeeperThan(std::string_view bytes, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (inString) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Walks JSON the library has already accepted, to find the bytes of one record
// as the file holds them: an error shows those, never the record rewritten.
class TJsonScan {
public:
    explicit TJsonScan(std::string_view text) : text_(text) {}

    // From an object, to the value of its last member called key (the one the
    // library keeps).
    bool Member(std::string_view key)
    {
        Space();
        if (!At('{'))
            return false;
        ++at_;
        std::size_t found = std::string_view::npos;
        for (;;) {
            Space();
            if (!At('"'))
                break;
            const std::size_t start = at_ + 1;
            SkipString();
            const std::string_view name = text_.substr(start, at_ - 1 - start);
            Space();
            if (At(':'))
                ++at_;
            Space();
            if (name == key)
                found = at_;
            SkipValue();
            Space();
            if (At(','))
                ++at_;
        }
        if (found == std::string_view::npos)
            return false;
        at_ = found;
        return true;
    }

    // From an array, the bytes of its element number index (from 0).
    std::string_view Element(std::size_t index)
    {
        Space();
        if (!At('['))
            return {};
        ++at_;
        for (std::size_t i = 0;; ++i) {
            Space();
            if (at_ >= text_.size() || At(']'))
                return {};
            const std::size_t start = at_;
            SkipValue();
            if (i == index)
                return text_.substr(start, at_ - start);
            Space();
            if (At(','))
                ++at_;
        }
    }

private:
    bool At(char c) const { return at_ < text_.size() && text_[at_] == c; }

    void Space()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    void SkipString()
    {
        for (++at_; at_ < text_.size();) {
            const char c = text_[at_++];
            if (c == '\\')
                ++at_;
            else if (c == '"')
                return;
        }
    }

    void SkipValue()
    {
        if (At('"'))
            return SkipString();
        if (At('[') || At('{')) {
            int depth = 0;
            while (at_ < text_.size()) {
                if (At('"')) {
                    SkipString();
                    continue;
                }
                const char c = text_[at_++];
                if (c == '[' || c == '{')
                    ++depth;
                else if ((c == ']' || c == '}') && --depth == 0)
                    return;
            }
            return;
        }
        while (at_ < text_.size() &&
               std::string_view(",]} \t\r\n").find(text_[at_]) == std::string_view::npos)
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::string RecordBytes(std::string_view bytes, const TShape &shape, std::size_t index)
{
    TJsonScan scan(bytes);
    for (std::string_view step : shape.list)
        if (!step.empty() && !scan.Member(step))
            return {};
    return ShownText(scan.Element(index), true);
}

} // namespace

bool ReadHistoryJson(std::string_view bytes, TDrawList &list, std::string &error)
{
    if (NestsDeeperThan(bytes, kMaxJsonDepth)) {
        error = msg::kHistoryJsonTooDeep;
        return false;
    }
    json root;
    try {
        root = json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error &e) {
        error = FormatMessage(msg::kHistoryBadJson, std::to_string(e.byte));
        return false;
    } catch (const json::exception &) {
        // A number too large for any type (1e999) is the only other failure.
        error = msg::kHistoryJsonRange;
        return false;
    }

    const json *records = nullptr;
    const TShape *shape = nullptr;
    for (const TShape &candidate : kShapes) {
        const json *at = &root;
        for (std::string_view step : candidate.list) {
            if (step.empty())
                continue;
            const std::string key(step);
            at = at && at->is_object() && at->contains(key) ? &(*at)[key] : nullptr;
        }
        if (at && at->is_array()) {
            records = at;
            shape = &candidate;
            break;
        }
    }
    if (!records) {
        error = msg::kHistoryNoList;
        return false;
    }

    int record = 0;
    for (const json &item : *records) {
        ++record;
        TDraw draw;
        draw.line = record;
        bool ok = item.is_object() && item.contains(shape->issue) && item.contains(shape->draw) &&
                  item[shape->draw].is_string();
        const std::optional<std::string> issue = ok ? IssueText(item[shape->issue]) : std::nullopt;
        const std::optional<std::int64_t> number = issue ? IssueNumber(*issue) : std::nullopt;
        const std::optional<TPrevDigits> digits =
            number ? DrawOfField(item[shape->draw].get<std::string>()) : std::nullopt;
        std::string date;
        if (ok && item.contains(shape->date) && !item[shape->date].is_null()) {
            ok = item[shape->date].is_string();
            if (ok)
                date = item[shape->date].get<std::string>();
            ok = ok && date.size() <= kMaxLineBytes;
        }
        if (!ok || !digits) {
            error = FormatMessage(
                msg::kHistoryBadRecord,
                {std::to_string(record), RecordBytes(bytes, *shape, static_cast<std::size_t>(record - 1))});
            return false;
        }
        draw.number = *number;
        draw.digits = *digits;
        draw.issueWidth = static_cast<std::uint8_t>(issue->size());
        if (!date.empty())
            list.SetDate(draw, date);
        list.draws.push_back(draw);
    }
    return true;
}

} // namespace vostrel::detail
