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
    const char *issue, *date, *draw;
};

} // namespace

bool ReadHistoryJson(std::string_view bytes, std::vector<TRawDraw> &draws, std::string &error)
{
    json root;
    try {
        root = json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error &e) {
        error = FormatMessage(msg::kHistoryBadJson, std::to_string(e.byte));
        return false;
    }

    const json *list = nullptr;
    TShape shape{};
    if (root.is_object() && root.contains("result") && root["result"].is_array()) {
        list = &root["result"];
        shape = {"code", "date", "red"};
    } else if (root.is_object() && root.contains("value") && root["value"].is_object() &&
               root["value"].contains("list") && root["value"]["list"].is_array()) {
        list = &root["value"]["list"];
        shape = {"lotteryDrawNum", "lotteryDrawTime", "lotteryDrawResult"};
    }
    if (!list) {
        error = msg::kHistoryNoList;
        return false;
    }

    int record = 0;
    for (const json &item : *list) {
        ++record;
        TRawDraw raw;
        raw.origin = record;
        bool ok = item.is_object() && item.contains(shape.issue) && item.contains(shape.draw) &&
                  item[shape.draw].is_string();
        std::optional<std::string> issue = ok ? IssueText(item[shape.issue]) : std::nullopt;
        std::optional<std::int64_t> number = issue ? IssueNumber(*issue) : std::nullopt;
        std::optional<TPrevDigits> digits =
            number ? DrawOfField(item[shape.draw].get<std::string>()) : std::nullopt;
        if (ok && item.contains(shape.date) && !item[shape.date].is_null()) {
            ok = item[shape.date].is_string();
            if (ok)
                raw.draw.date = item[shape.date].get<std::string>();
        }
        if (!ok || !digits) {
            // ASCII escapes keep the shown record free of bytes the engine cannot convert.
            const std::string shown = item.dump(-1, ' ', true, json::error_handler_t::replace);
            error = FormatMessage(msg::kHistoryBadRecord, {std::to_string(record), ShownText(shown, true)});
            return false;
        }
        raw.draw.issue = *issue;
        raw.draw.number = *number;
        raw.draw.digits = *digits;
        draws.push_back(std::move(raw));
    }
    return true;
}

} // namespace vostrel::detail
