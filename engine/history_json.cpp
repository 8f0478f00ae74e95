// The two JSON shapes the draw-result services hand out. Kept in this one
// file so that the JSON library is a detail of the engine and of nothing else.
#include <array>

#include <nlohmann/json.hpp>

#include "history_detail.h"

namespace vostrel::detail {

namespace {

using nlohmann::json;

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

// The records of one of the two shapes as the parser hands them over, one
// event at a time: nothing but the draws is ever held, so a file of any size
// or shape costs no more than its draws, and nothing recursive runs.
struct TListReading {
    TDrawList list;
    bool present = false; // the path's last member is an array
    int records = 0;
    int firstBad = 0; // number of the first record that cannot be read
};

class TRecordReader : public nlohmann::json_sax<json> {
public:
    TListReading lists[2];
    std::string error;

    bool null() override { return Scalar(TValue::Null); }
    bool boolean(bool) override { return Scalar(TValue::Other); }
    bool number_integer(number_integer_t) override { return Scalar(TValue::Other); }
    bool number_unsigned(number_unsigned_t value) override
    {
        return Scalar(TValue::Unsigned, std::to_string(value));
    }
    bool number_float(number_float_t, const string_t &) override { return Scalar(TValue::Other); }
    bool string(string_t &value) override { return Scalar(TValue::String, std::move(value)); }
    bool binary(binary_t &) override { return Scalar(TValue::Other); }
    bool start_object(std::size_t) override { return Start(true); }
    bool start_array(std::size_t) override { return Start(false); }
    bool key(string_t &name) override
    {
        frames_.back().key = std::move(name);
        return true;
    }
    bool end_object() override
    {
        if (frames_.back().role == TRole::Record)
            EndRecord(frames_.back().shape);
        frames_.pop_back();
        return true;
    }
    bool end_array() override
    {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string &,
                     const nlohmann::detail::exception &ex) override
    {
        // 406 is a number too large for any type (1e999).
        error = ex.id == 406 ? std::string(msg::kHistoryJsonRange)
                             : FormatMessage(msg::kHistoryBadJson, std::to_string(position));
        return false;
    }

private:
    enum class TRole { Root, Value, List, Record, Other };
    enum class TValue { Null, String, Unsigned, Container, Other };
    struct TFrame {
        TRole role = TRole::Other;
        int shape = 0;
        std::string key;
    };
    struct TField {
        bool given = false;
        TValue type = TValue::Other;
        std::string text;
    };

    // A value (scalar or container) appears where the frame on top says.
    // Returns the role a container there takes.
    TRole Place(TValue type, std::string &&text, bool object)
    {
        if (frames_.empty())
            return object ? TRole::Root : TRole::Other;
        TFrame &parent = frames_.back();
        switch (parent.role) {
        case TRole::Root:
            if (parent.key == "result")
                return Member(0, type, object) ? TRole::List : TRole::Other;
            if (parent.key == "value") {
                lists[1] = {}; // a later "value" replaces the earlier one whole
                return type == TValue::Container && object ? TRole::Value : TRole::Other;
            }
            return TRole::Other;
        case TRole::Value:
            if (parent.key == "list")
                return Member(1, type, object) ? TRole::List : TRole::Other;
            return TRole::Other;
        case TRole::List: {
            TListReading &list = lists[parent.shape];
            ++list.records;
            if (type == TValue::Container && object) {
                fields_ = {};
                return TRole::Record;
            }
            if (list.firstBad == 0)
                list.firstBad = list.records;
            return TRole::Other;
        }
        case TRole::Record: {
            const TShape &shape = kShapes[parent.shape];
            TField *field = parent.key == shape.issue  ? &fields_[0]
                            : parent.key == shape.draw ? &fields_[1]
                            : parent.key == shape.date ? &fields_[2]
                                                       : nullptr;
            if (field)
                *field = {true, type, std::move(text)};
            return TRole::Other;
        }
        case TRole::Other:
            break;
        }
        return TRole::Other;
    }

    // The list path's member: the last one counts, and only an array is a list.
    bool Member(int shape, TValue type, bool object)
    {
        lists[shape] = {};
        lists[shape].present = type == TValue::Container && !object;
        return lists[shape].present;
    }

    bool Scalar(TValue type, std::string text = {})
    {
        Place(type, std::move(text), false);
        return true;
    }

    bool Start(bool object)
    {
        const TRole role = Place(TValue::Container, {}, object);
        TFrame frame;
        frame.role = role;
        frame.shape = frames_.empty() ? 0 : frames_.back().shape;
        if (role == TRole::Value)
            frame.shape = 1;
        if (role == TRole::List)
            frame.shape = frames_.back().role == TRole::Value ? 1 : 0;
        frames_.push_back(std::move(frame));
        return true;
    }

    void EndRecord(int shape)
    {
        TListReading &list = lists[shape];
        const TField &issue = fields_[0], &draw = fields_[1], &date = fields_[2];
        const bool issueOk = issue.given && (issue.type == TValue::String || issue.type == TValue::Unsigned);
        const std::optional<std::int64_t> number = issueOk ? IssueNumber(issue.text) : std::nullopt;
        const std::optional<TPrevDigits> digits =
            number && draw.given && draw.type == TValue::String ? DrawOfField(draw.text) : std::nullopt;
        const bool dateOk = !date.given || date.type == TValue::Null ||
                            (date.type == TValue::String && date.text.size() <= kMaxLineBytes);
        if (!digits || !dateOk) {
            if (list.firstBad == 0)
                list.firstBad = list.records;
            return;
        }
        TDraw &made = list.list.draws.emplace_back();
        made.line = list.records;
        made.number = *number;
        made.digits = *digits;
        made.issueWidth = static_cast<std::uint8_t>(issue.text.size());
        if (date.given && date.type == TValue::String && !date.text.empty())
            list.list.SetDate(made, date.text);
    }

    std::vector<TFrame> frames_;
    std::array<TField, 3> fields_; // issue, draw, date of the record being read
};

} // namespace

bool ReadHistoryJson(std::string_view bytes, TDrawList &list, std::string &error)
{
    if (NestsDeeperThan(bytes, kMaxJsonDepth)) {
        error = msg::kHistoryJsonTooDeep;
        return false;
    }
    TRecordReader reader;
    if (!json::sax_parse(bytes.begin(), bytes.end(), &reader)) {
        error = reader.error;
        return false;
    }
    // The services' first shape wins where a file holds both.
    for (int shape = 0; shape < 2; ++shape) {
        TListReading &found = reader.lists[shape];
        if (!found.present)
            continue;
        if (found.firstBad > 0) {
            error = FormatMessage(
                msg::kHistoryBadRecord,
                {std::to_string(found.firstBad),
                 RecordBytes(bytes, kShapes[shape], static_cast<std::size_t>(found.firstBad - 1))});
            return false;
        }
        list = std::move(found.list);
        return true;
    }
    error = msg::kHistoryNoList;
    return false;
}

} // namespace vostrel::detail
