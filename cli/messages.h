// Every text vostrel-cli writes for a person: the help and the messages for a
// user's mistake, in Chinese like the engine's. Written here as UTF-8 and
// converted on the way out like the engine's GBK texts, so that a UTF-8
// terminal, a GBK terminal and Windows each get the same words.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vostrel::cli {

namespace text {

extern const std::string_view kUsage;
extern const std::string_view kBacktestUsage;
extern const std::string_view kLedgerUsage;
extern const std::string_view kDrawsUsage;
extern const std::string_view kTrendUsage;

// Reading the command line. Option names and arguments fill the %s.
inline constexpr std::string_view kUnknownOption = "未知的选项 %s";
inline constexpr std::string_view kMissingValue = "选项 %s 缺少值";
inline constexpr std::string_view kTakesNoValue = "选项 %s 不带值";
inline constexpr std::string_view kRepeated = "选项 %s 只能给一次";
inline constexpr std::string_view kUnexpected = "多余的参数“%s”";
inline constexpr std::string_view kExclusive = "选项 %s 与 %s 不能同时使用";
inline constexpr std::string_view kGoesWith = "选项 %s 只能与 %s 同用";
inline constexpr std::string_view kStdinTwice = "%s 与 %s 不能都从标准输入（-）读取";
inline constexpr std::string_view kMissingDraw = "缺少上期开奖号码（见 vostrel-cli --help）";
inline constexpr std::string_view kThreeDigits = "选项 %s 需要一个三位数，如 051";
inline constexpr std::string_view kWholeAtLeast = "选项 %s 需要不小于 %s 的整数，如 100";
inline constexpr std::string_view kBadList = "选项 %s：%s"; // the option, what is wrong with its list
inline constexpr std::string_view kWholeTooLarge = "选项 %s 的值太大";
inline constexpr std::string_view kWholeAtMost = "选项 %s 的值太大，至多 %s";
// The largest tolerance, then how many rules and how many conditions it counts.
inline constexpr std::string_view kToleranceTooLarge =
    "选项 --tolerance 的值太大，至多 %s（%s 条规则和给出的 %s 个条件）";
inline constexpr std::string_view kAmountRange =
    "选项 %s 需要 %s 到 %s 之间的金额（元），只用数字和小数点，如 1.5";
inline constexpr std::string_view kAmountAbove =
    "选项 %s 需要大于 %s、至多 %s 的金额（元），只用数字和小数点，如 1.5";

// Files and streams. The file's name fills the first %s, the reason the last.
inline constexpr std::string_view kStandardInput = "标准输入";
inline constexpr std::string_view kHistory = "开奖历史";
inline constexpr std::string_view kFileSays = "%s：%s"; // what is wrong inside a file
inline constexpr std::string_view kCannotOpen = "不能打开文件 %s：%s";
inline constexpr std::string_view kReadError = "读文件 %s 出错：%s";
inline constexpr std::string_view kCannotWrite = "不能写入文件 %s：%s";
inline constexpr std::string_view kWriteError = "写文件 %s 出错：%s";
inline constexpr std::string_view kCannotWriteStdout = "不能写入标准输出";
inline constexpr std::string_view kInputTooLarge = "%s 超过 1 GiB，不再读取";
inline constexpr std::string_view kHistoryTooLarge = "%s 超过 %s MiB，不是开奖历史文件";
inline constexpr std::string_view kSameFile = "不能写入 %s：它就是要读的文件 %s";
inline constexpr std::string_view kOutOfMemory = "内存不足，无法完成";

inline constexpr std::string_view kPasses = "%s 通过全部规则";
// An empty list printed or saved would read as a result.
inline constexpr std::string_view kNothingLeft = "按这些规则和条件过滤，一注不剩";
inline constexpr std::string_view kNoGroupLeft = "按这些规则和条件过滤，没有可买的组选（组选不含豹子）";

// The betting ledger.
inline constexpr std::string_view kMissingLedgerCommand =
    "缺少投注记录的命令：add、list、remove 或 score（见 vostrel-cli ledger --help）";
inline constexpr std::string_view kUnknownLedgerCommand =
    "未知的投注记录命令“%s”（可用 add、list、remove、score）";
inline constexpr std::string_view kMissingIssue = "缺少 --issue 期号（见 vostrel-cli ledger --help）";
inline constexpr std::string_view kBadIssue = "选项 --issue 需要期号，只用数字，如 2026123";
inline constexpr std::string_view kMissingBought =
    "缺少上期开奖号码或 --numbers（见 vostrel-cli ledger --help）";
inline constexpr std::string_view kPrevious = "上期开奖号码";
inline constexpr std::string_view kNothingKept = "这样过滤不留下任何号码，没有可记录的投注";
inline constexpr std::string_view kTextTooLarge = "%s 超过 1 MiB，不能记入投注记录";
inline constexpr std::string_view kMissingId = "缺少要删除的记录编号（见 vostrel-cli ledger list）";
inline constexpr std::string_view kBadId = "记录编号需要正整数，如 3，不是“%s”";
inline constexpr std::string_view kUnknownId = "投注记录 %s 中没有编号为 %s 的记录";
inline constexpr std::string_view kLedgerEmpty = "投注记录 %s 中还没有记录";

// The program's draw history.
inline constexpr std::string_view kMissingDrawsCommand =
    "缺少开奖历史的命令：import、add、remove、list 或 check（见 vostrel-cli draws --help）";
inline constexpr std::string_view kUnknownDrawsCommand =
    "未知的开奖历史命令“%s”（可用 import、add、remove、list、check）";
inline constexpr std::string_view kMissingImport =
    "缺少要导入的开奖历史文件（\"-\" 为标准输入；见 vostrel-cli draws --help）";
inline constexpr std::string_view kMissingDrawIssue = "缺少期号（见 vostrel-cli draws --help）";
inline constexpr std::string_view kMissingDrawNumber = "缺少开奖号码（见 vostrel-cli draws --help）";
inline constexpr std::string_view kBadDrawIssue = "期号只用数字，如 2026224，不是“%s”";
inline constexpr std::string_view kBadDrawNumber = "开奖号码需要一个三位数，如 581，不是“%s”";
inline constexpr std::string_view kBadDate = "选项 --date 需要 年-月-日 形式的日期，如 2026-08-20，不是“%s”";
inline constexpr std::string_view kImported = "新增 %s 期，已有而跳过 %s 期，共 %s 期";
inline constexpr std::string_view kDrawAdded = "新增第 %s 期，共 %s 期";
inline constexpr std::string_view kDrawKept = "第 %s 期已有，开奖号码相同，没有改动；共 %s 期";
inline constexpr std::string_view kDrawRemoved = "删除第 %s 期，还有 %s 期";
inline constexpr std::string_view kUnknownIssue = "开奖历史 %s 中没有第 %s 期";
inline constexpr std::string_view kDrawsEmpty =
    "开奖历史 %s 中还没有开奖号码（用 vostrel-cli draws import 文件 导入）";
// backtest and ledger score without a history file, when there is nothing to read.
inline constexpr std::string_view kNoDraws =
    "开奖历史 %s 中还没有开奖号码：先用 vostrel-cli draws import 文件 导入开奖号码"
    "（\"-\" 为标准输入，可粘贴开奖页面的文字），或用 vostrel-cli draws add 期号 号码 逐期添加，"
    "或者给出开奖历史文件";

inline constexpr std::string_view kDrawsConflict = "%s：%s；什么也没有写入";
inline constexpr std::string_view kDrawsMissing = "缺 %s 期：%s";
inline constexpr std::string_view kDrawsWhole = "不缺期";

// A per-user file: where a command found no place for it, and an empty name.
inline constexpr std::string_view kNamePlace = "%s，请用 %s 指定文件";
inline constexpr std::string_view kLedgerEmptyName = "--ledger 后面应是投注记录文件的路径，不能为空";
inline constexpr std::string_view kDrawsEmptyName = "--draws 后面应是开奖历史文件的路径，不能为空";
inline constexpr std::string_view kConditionsEmptyName = "--conditions-file 后面应是条件文件的路径，不能为空";

} // namespace text

// A text of this file as the terminal (or the Windows console) shows it.
std::string Say(std::string_view utf8);
// The same with each %s replaced in turn; args are already in the terminal's
// encoding (see ArgText).
std::string Say(std::string_view utf8, std::initializer_list<std::string_view> args);

// A command-line argument (an option name, a path) in the terminal's encoding,
// to be shown in a message. Elsewhere than Windows it already is.
std::string ArgText(std::string_view arg);

// An argument as the engine reads texts: GBK. Windows hands us arguments as
// UTF-8 (see wmain), other systems in the locale's encoding.
std::string ArgToAnsi(std::string_view arg);

// The exit statuses of every command.
enum TExitStatus {
    kExitSuccess = 0,
    // --check missed, --explain's number is excluded, or the list the rules
    // and conditions leave is empty: an answer, but not a list to use.
    kExitNone = 1,
    kExitBadInput = 2,
};

// "vostrel-cli: " and the message on standard error; returns status, bad
// input unless told otherwise.
int Fail(std::string_view message, TExitStatus status = kExitBadInput);

} // namespace vostrel::cli
