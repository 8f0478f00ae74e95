// Shared text helpers and the program's own messages, as GBK bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vostrel {

// GBK byte strings. The readable text is given beside each one.
namespace msg {
inline constexpr std::string_view kEnterDraw = // 请输入三位数上期开奖号码
    "\xC7\xEB\xCA\xE4\xC8\xEB\xC8\xFD\xCE\xBB\xCA\xFD\xC9\xCF\xC6\xDA\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";
inline constexpr std::string_view kNotAnInteger = // '%s' 不是一个有效的整形值
    "'%s' \xB2\xBB\xCA\xC7\xD2\xBB\xB8\xF6\xD3\xD0\xD0\xA7\xB5\xC4\xD5\xFB\xD0\xCE\xD6\xB5";
inline constexpr std::string_view kCountCaption = "\xCB\xF5\xCB\xAE\xBD\xE1\xB9\xFB\xA3\xBA"; // 缩水结果：
inline constexpr std::string_view kCountUnit = "\xD7\xA2";                                    // 注
inline constexpr std::string_view kPrevCaption = "\xC9\xCF\xC6\xDA\xA3\xBA";                  // 上期：
inline constexpr std::string_view kHit = "\xD6\xD0";                                          // 中
inline constexpr std::string_view kMiss = "X";
inline constexpr std::string_view kSaved = "\xB3\xC9\xB9\xA6\xB1\xA3\xB4\xE6\xA3\xA1"; // 成功保存！
inline constexpr std::string_view kCannotCreate = // 不能创建文件 %s
    "\xB2\xBB\xC4\xDC\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE %s";
inline constexpr std::string_view kWriteError = "\xD0\xB4\xC1\xF7\xB3\xF6\xB4\xED"; // 写流出错
inline constexpr std::string_view kBadDataType = // '%s' 的数据类型是无效的
    "'%s' \xB5\xC4\xCA\xFD\xBE\xDD\xC0\xE0\xD0\xCD\xCA\xC7\xCE\xDE\xD0\xA7\xB5\xC4";

// Why a number is excluded, and the rule names of the statistics table.
inline constexpr std::string_view kReasonSize = // 大小全反 %s（上期 %s）
    "\xB4\xF3\xD0\xA1\xC8\xAB\xB7\xB4 %s\xA3\xA8\xC9\xCF\xC6\xDA %s\xA3\xA9";
inline constexpr std::string_view kReasonParity = // 奇偶全反 %s（上期 %s）
    "\xC6\xE6\xC5\xBC\xC8\xAB\xB7\xB4 %s\xA3\xA8\xC9\xCF\xC6\xDA %s\xA3\xA9";
inline constexpr std::string_view kReasonKill = // 杀二码 %s（%s·%s）
    "\xC9\xB1\xB6\xFE\xC2\xEB %s\xA3\xA8%s\xA1\xA4%s\xA3\xA9";
inline constexpr std::string_view kReasonBanker = "\xB2\xBB\xBA\xAC\xB5\xA8\xC2\xEB %s"; // 不含胆码 %s
inline constexpr std::string_view kReasonNoBankerDigit = // 不含胆码（胆码中没有数字）
    "\xB2\xBB\xBA\xAC\xB5\xA8\xC2\xEB\xA3\xA8\xB5\xA8\xC2\xEB\xD6\xD0\xC3\xBB\xD3\xD0\xCA\xFD\xD7\xD6\xA3"
    "\xA9";
inline constexpr std::string_view kReasonSeparator = "\xA3\xBB";                               // ；
inline constexpr std::string_view kPositionNames[3] = {"\xB0\xD9\xCE\xBB", "\xCA\xAE\xCE\xBB", // 百位 十位
                                                       "\xB8\xF6\xCE\xBB"};                    // 个位
inline constexpr std::string_view kStatsRule = "\xB9\xE6\xD4\xF2";                             // 规则
inline constexpr std::string_view kStatsAlone = "\xB5\xA5\xB6\xC0\xC5\xC5\xB3\xFD";            // 单独排除
inline constexpr std::string_view kStatsFurther = "\xD2\xC0\xB4\xCE\xC5\xC5\xB3\xFD";          // 依次排除
inline constexpr std::string_view kStatsKept = "\xB1\xA3\xC1\xF4";                             // 保留
inline constexpr std::string_view kRuleNames[4] = {
    "\xB4\xF3\xD0\xA1\xC8\xAB\xB7\xB4", // 大小全反
    "\xC6\xE6\xC5\xBC\xC8\xAB\xB7\xB4", // 奇偶全反
    "\xC9\xB1\xB6\xFE\xC2\xEB",         // 杀二码
    "\xB5\xA8\xC2\xEB",                 // 胆码
};

// Reading a draw history.
inline constexpr std::string_view kHistoryBadLine = // 第 %s 行无法读取：%s
    "\xB5\xDA %s \xD0\xD0\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xA3\xBA%s";
inline constexpr std::string_view kHistoryConflict = // 第 %s 行与第 %s 行同为第 %s 期，开奖号码却不同
    "\xB5\xDA %s \xD0\xD0\xD3\xEB\xB5\xDA %s \xD0\xD0\xCD\xAC\xCE\xAA\xB5\xDA %s "
    "\xC6\xDA\xA3\xAC\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB\xC8\xB4\xB2\xBB\xCD\xAC";
inline constexpr std::string_view kHistoryBadJson = // 开奖数据不是有效的 JSON（第 %s 字节附近）
    "\xBF\xAA\xBD\xB1\xCA\xFD\xBE\xDD\xB2\xBB\xCA\xC7\xD3\xD0\xD0\xA7\xB5\xC4 JSON\xA3\xA8\xB5\xDA %s "
    "\xD7\xD6\xBD\xDA\xB8\xBD\xBD\xFC\xA3\xA9";
inline constexpr std::string_view kHistoryJsonRange = // 开奖数据中有超出范围的数字
    "\xBF\xAA\xBD\xB1\xCA\xFD\xBE\xDD\xD6\xD0\xD3\xD0\xB3\xAC\xB3\xF6\xB7\xB6\xCE\xA7\xB5\xC4\xCA\xFD\xD7"
    "\xD6";
inline constexpr std::string_view kHistoryBadRecord = // 第 %s 条开奖记录无法读取：%s
    "\xB5\xDA %s \xCC\xF5\xBF\xAA\xBD\xB1\xBC\xC7\xC2\xBC\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xA3\xBA%s";
inline constexpr std::string_view
    kHistoryRecordConflict = // 第 %s 条与第 %s 条开奖记录同为第 %s 期，开奖号码却不同
    "\xB5\xDA %s \xCC\xF5\xD3\xEB\xB5\xDA %s "
    "\xCC\xF5\xBF\xAA\xBD\xB1\xBC\xC7\xC2\xBC\xCD\xAC\xCE\xAA\xB5\xDA %s "
    "\xC6\xDA\xA3\xAC\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB\xC8\xB4\xB2\xBB\xCD\xAC";
inline constexpr std::string_view kHistoryNoList = // JSON 中没有开奖列表（result 或 value.list）
    "JSON \xD6\xD0\xC3\xBB\xD3\xD0\xBF\xAA\xBD\xB1\xC1\xD0\xB1\xED\xA3\xA8result \xBB\xF2 value.list\xA3\xA9";
inline constexpr std::string_view kHistoryEmpty = // 没有找到开奖号码
    "\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";

// The back-test summary, one figure a line.
inline constexpr std::string_view kBtPeriods = "\xBB\xD8\xB2\xE2\xC6\xDA\xCA\xFD\xA3\xBA%s"; // 回测期数：%s
inline constexpr std::string_view kBtGaps = "\xC8\xB1\xC6\xDA\xCC\xF8\xB9\xFD\xA3\xBA%s"; // 缺期跳过：%s
inline constexpr std::string_view kBtFirst = "\xCA\xD7\xC6\xDA\xA3\xBA%s";                // 首期：%s
inline constexpr std::string_view kBtLast = "\xC4\xA9\xC6\xDA\xA3\xBA%s";                 // 末期：%s
inline constexpr std::string_view kBtHits = "\xC3\xFC\xD6\xD0\xA3\xBA%s \xB4\xCE";        // 命中：%s 次
inline constexpr std::string_view kBtExpected = // 随机预期命中：%s 次（95% 区间 %s 至 %s）
    "\xCB\xE6\xBB\xFA\xD4\xA4\xC6\xDA\xC3\xFC\xD6\xD0\xA3\xBA%s \xB4\xCE\xA3\xA8"
    "95% \xC7\xF8\xBC\xE4 %s \xD6\xC1 %s\xA3\xA9";
inline constexpr std::string_view kBtRatio = // 命中与预期之比：%s
    "\xC3\xFC\xD6\xD0\xD3\xEB\xD4\xA4\xC6\xDA\xD6\xAE\xB1\xC8\xA3\xBA%s";
inline constexpr std::string_view kBtMeanKept = // 平均每期注数：%s
    "\xC6\xBD\xBE\xF9\xC3\xBF\xC6\xDA\xD7\xA2\xCA\xFD\xA3\xBA%s";
inline constexpr std::string_view kBtLongestMiss = // 最长连续未中：%s 期
    "\xD7\xEE\xB3\xA4\xC1\xAC\xD0\xF8\xCE\xB4\xD6\xD0\xA3\xBA%s \xC6\xDA";
inline constexpr std::string_view kBtCurrentMiss = // 当前连续未中：%s 期
    "\xB5\xB1\xC7\xB0\xC1\xAC\xD0\xF8\xCE\xB4\xD6\xD0\xA3\xBA%s \xC6\xDA";
inline constexpr std::string_view kBtCost = "\xB3\xC9\xB1\xBE\xA3\xBA%s \xD4\xAA";   // 成本：%s 元
inline constexpr std::string_view kBtPrize = "\xBD\xB1\xBD\xF0\xA3\xBA%s \xD4\xAA";  // 奖金：%s 元
inline constexpr std::string_view kBtNet = "\xBE\xBB\xB6\xEE\xA3\xBA%s \xD4\xAA";    // 净额：%s 元
inline constexpr std::string_view kBtReturn = "\xBB\xD8\xB1\xA8\xC2\xCA\xA3\xBA%s%"; // 回报率：%s%
inline constexpr std::string_view
    kBtOnlyOneDraw = // 没有可回测的期：文件中只有一期开奖，而每一期都要用上一期的开奖号码
    "\xC3\xBB\xD3\xD0\xBF\xC9\xBB\xD8\xB2\xE2\xB5\xC4\xC6\xDA\xA3\xBA\xCE\xC4\xBC\xFE\xD6\xD0\xD6\xBB\xD3\xD0"
    "\xD2\xBB\xC6\xDA\xBF\xAA\xBD\xB1\xA3\xAC\xB6\xF8\xC3\xBF\xD2\xBB\xC6\xDA\xB6\xBC\xD2\xAA\xD3\xC3\xC9\xCF"
    "\xD2\xBB\xC6\xDA\xB5\xC4\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";
inline constexpr std::string_view kBtNoneFollow = // 没有可回测的期：文件中的 %s 期开奖互不相连（缺期 %s
                                                  // 处），而每一期都要用上一期的开奖号码
    "\xC3\xBB\xD3\xD0\xBF\xC9\xBB\xD8\xB2\xE2\xB5\xC4\xC6\xDA\xA3\xBA\xCE\xC4\xBC\xFE\xD6\xD0\xB5\xC4 %s "
    "\xC6\xDA\xBF\xAA\xBD\xB1\xBB\xA5\xB2\xBB\xCF\xE0\xC1\xAC\xA3\xA8\xC8\xB1\xC6\xDA %s "
    "\xB4\xA6\xA3\xA9\xA3\xAC\xB6\xF8\xC3\xBF\xD2\xBB\xC6\xDA\xB6\xBC\xD2\xAA\xD3\xC3\xC9\xCF\xD2\xBB\xC6\xDA"
    "\xB5\xC4\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";
// 说明：开奖是随机的，任何号码列表的预期回报都是成本的 %s%，与规则无关；
// 命中与预期之比接近 1，说明规则的表现与随机相同。每一期都使用同样的杀二码和胆码。
inline constexpr std::string_view kBtMeaning =
    "\xCB\xB5\xC3\xF7\xA3\xBA\xBF\xAA\xBD\xB1\xCA\xC7\xCB\xE6\xBB\xFA\xB5\xC4\xA3\xAC\xC8\xCE\xBA\xCE\xBA\xC5"
    "\xC2\xEB\xC1\xD0\xB1\xED\xB5\xC4\xD4\xA4\xC6\xDA\xBB\xD8\xB1\xA8\xB6\xBC\xCA\xC7\xB3\xC9\xB1\xBE\xB5\xC4"
    " "
    "%s%\xA3\xAC\xD3\xEB\xB9\xE6\xD4\xF2\xCE\xDE\xB9\xD8\xA3\xBB\xC3\xFC\xD6\xD0\xD3\xEB\xD4\xA4\xC6\xDA\xD6"
    "\xAE\xB1\xC8\xBD\xD3\xBD\xFC 1\xA3\xAC\xCB\xB5\xC3\xF7\xB9\xE6\xD4\xF2\xB5\xC4\xB1\xED\xCF\xD6\xD3\xEB"
    "\xCB\xE6\xBB\xFA\xCF\xE0\xCD\xAC\xA1\xA3\xC3\xBF\xD2\xBB\xC6\xDA\xB6\xBC\xCA\xB9\xD3\xC3\xCD\xAC\xD1\xF9"
    "\xB5\xC4\xC9\xB1\xB6\xFE\xC2\xEB\xBA\xCD\xB5\xA8\xC2\xEB\xA1\xA3";
} // namespace msg

// Blanks and control characters: what trimming removes.
inline bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// Drops every leading and trailing byte of value 0x20 or lower.
std::string_view Trim(std::string_view text);

// The candidate index 0-999 as three digits with leading zeros.
std::string CandidateText(int index);

// Replaces the first "%s" of a message pattern.
std::string FormatMessage(std::string_view pattern, std::string_view arg);
// Replaces each "%s" in turn by the next argument, in one pass, so that an
// argument holding "%s" itself stays as it is.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

// What the error box shows for an error text: a full stop is added when the
// last byte sorts after '.'.
std::string ErrorDisplayText(std::string_view text);

// The platform's text-to-integer conversion: leading blanks, then a signed
// decimal or a hexadecimal number after "$", "x", "X", "0x" or "0X"; nothing
// may follow and the value must fit a signed 32-bit integer.
std::optional<std::int32_t> StrToInt(std::string_view text);

// "缩水结果：" + count + "注", and "上期：" + the draw text as typed.
std::string CountCaption(int count);
std::string PrevDrawCaption(std::string_view drawtext);

} // namespace vostrel
