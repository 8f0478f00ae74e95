/*
 * Holds the help texts as UTF-8 raw strings, along with the helpers that bring messages and
 * arguments into the terminal's encoding. Say takes a UTF-8 message to GBK and then to the locale.
 * Arguments take a route that depends on the platform: on Windows, wmain hands them over as UTF-8,
 * and elsewhere they are already in the locale's encoding. Fail writes any of these results to
 * stderr behind the program name and returns an exit status, which callers pass straight back.
 */
#include "messages.h"

#include <cstdio>

#include "ansicodec.h"
#include "texts.h"

namespace vostrel::cli {

// help2man makes the man page from these: "用法:", "或者:", "选项:" and "示例:"
// keep the ASCII colon its Chinese patterns look for, and the option column
// lines up in a terminal, where a Chinese character is two columns wide.
const std::string_view text::kUsage =
    R"(用法: vostrel-cli 上期号码 [选项]...
  或者: vostrel-cli backtest 开奖历史 [选项]...
  或者: vostrel-cli ledger add|list|remove|score [选项]...
  或者: vostrel-cli draws import|add|remove|list|check [选项]...
  或者: vostrel-cli trend [开奖历史] [--last N] [--json]
为三位数开奖（000-999）缩水：按上期开奖号码过滤，
打印通过的每个号码，以空格分隔。backtest 的用法见 vostrel-cli backtest --help，
投注记录（ledger）的用法见 vostrel-cli ledger --help，
程序保存的开奖历史（draws）的用法见 vostrel-cli draws --help，
走势与遗漏（trend）的用法见 vostrel-cli trend --help。

号码在以下情况被排除：三位数字全都与上期的数字分处 5 的两侧（大小全反）；
三位数字的奇偶全都与上期相反（奇偶全反）；
有两位数字在杀二码文本中相邻出现（任一顺序）；
或者不含胆码文本中的任何数字。给出的条件也各算一项；
有了 --tolerance K，号码未通过的项不超过 K 项就保留。
条件只决定买哪些号码，不改变中奖的机会：每注的机会都一样。

选项:
  --kill 文本          要杀的两位数字对，如 "12 34"
  --kill-file 文件     从文件读取杀二码文本（"-" 为标准输入）
  --banker 文本        胆码：每个号码都要含有其中一个数字
  --banker-file 文件   从文件读取胆码文本（"-" 为标准输入）
  --count              只打印通过的号码个数
  --check 号码         这个三位数是否通过：打印 中 或 X，退出状态为 0 或 1
  --explain 号码       逐行打印这个三位数未通过的每条规则和条件，
                       有容错时再打印一行是否仍保留；
                       全部通过时打印一行“号码 通过全部规则”；
                       保留时退出状态为 0，被排除时为 1
  --stats              打印每条规则单独排除的个数，
                       按大小、奇偶、杀二码、胆码、各条件的顺序依次多排除的个数，
                       以及保留的个数
  --json               与 --stats 同用：打印一个 JSON 对象
  --sum 列表           和值（三位数字之和，0-27）在列表中的才保留
  --span 列表          跨度（最大数字减最小数字，0-9）
  --odd 列表           奇数数字的个数（0-3）
  --big 列表           大数（5-9）数字的个数（0-3）
  --prime 列表         质数（1、2、3、5、7）数字的个数（0-3）
  --hundreds 列表      百位可以是的数字（0-9）
  --tens 列表          十位可以是的数字（0-9）
  --ones 列表          个位可以是的数字（0-9）
  --form 列表          形态：豹子（triple，三位相同）、组三（pair，
                       恰有两位相同）、组六（distinct，三位各不相同）
  --tolerance K        未通过的规则和条件至多 K 项仍保留（默认 0）；
                       杀二码和胆码只在给出时才算；
                       K 至多为 4 加上给出的条件个数
  --group              打印组选列表而不是直选号码：每个组合一次，
                       数字从小到大（051、105 都是 015），不含豹子；
                       --count 数组合；--check 和 --explain 仍看直选号码
  --saved-conditions   用条件窗口保存的条件、容错和组选（条件文件
                       $XDG_CONFIG_HOME/vostrel/conditions.txt，未设置时为
                       ~/.config/vostrel/conditions.txt，在 Windows 上是
                       %APPDATA%\Vostrel\conditions.txt）；窗口还没保存过时
                       不用条件；不能再给各条件选项和 --tolerance
  --conditions-file 文件
                       同上，但读这个文件：每行一项，如 sum=10-17、
                       form=组六、tolerance=1、group=1（UTF-8 或 GBK）
  --output 文件        把本应打印的内容写入文件；
                       只列号码时与窗口程序保存的完全相同（末尾不加换行）。
                       文件写完整后才替换原文件；不能是要读的文件；
                       一注不剩时不写文件
  --help               显示此帮助并退出
  --version            显示版本并退出

选项的值写作 --kill 12 或 --kill=12 都可以；每个选项至多给一次；
"--" 之后的参数都不作选项。
列表是以逗号分隔的值和范围，如 10-17、8,10-12 或 0,3,6,9。
命令行上的文本转换为窗口程序所用的 GBK（代码页 936），GBK 没有的字符变成 "?"。
文件流式读取：整个文件是 UTF-8 时按 UTF-8 转换（可带字节顺序标记），
否则按 GBK 原样读取，与在命令行上给出同样的文本结果相同；
每个至多 1 GiB（标准输入也一样），更多即为错误。
标准输入只能供一个文本使用。

退出状态：0 表示成功（--check 为中，--explain 的号码通过），
1 表示 --check 未中、--explain 的号码被排除，或者规则和条件一注不剩
（这时在标准错误上说明，不打印空列表；--count 照样打印 0），
2 表示输入有误。

示例:
  $ vostrel-cli 123 --kill 12 --banker 5
  $ echo "12 34" > pairs.txt
  $ vostrel-cli 123 --kill-file pairs.txt --count
  $ vostrel-cli 123 --kill 12 --check 051 && echo "051 passes"
  $ vostrel-cli 123 --kill 12 --banker 5 --explain 120
  $ vostrel-cli 123 --sum 10-17 --form 组六 --tolerance 1 --group
  $ vostrel-cli 123 --kill 12 --saved-conditions
  $ vostrel-cli backtest history.txt --kill 12 --banker 5 --last 100
  $ vostrel-cli ledger add --issue 2026123 123 --kill 12 --banker 5
  $ vostrel-cli draws import history.txt
  $ vostrel-cli trend history.txt --last 100
)";

// Usage for backtest. It takes a history file, "-" for stdin, or falls back to the saved draws or
// --draws. Every issue whose previous draw is also present is filtered and checked, hits are
// compared with chance, and money is computed. The text also covers the history formats, the
// shared filter options, --last, prices, prizes, --group, --json and --csv. The %s stands where
// the history size limit in MiB goes, so this text is a format.
const std::string_view text::kBacktestUsage =
    R"(用法: vostrel-cli backtest [开奖历史] [选项]...
用开奖历史文件（"-" 为标准输入）中的往期开奖检验规则；不给文件时，
用程序保存的开奖历史（见 vostrel-cli draws --help），或 --draws 给出的文件。
上期开奖也在文件中的每一期，用那一期的上期号码和同样的杀二码、胆码、
条件过滤，看开奖号码是否通过。把命中次数与随机预期相比，并算出钱数。
有了 --group，每期买组选列表，开奖号码是某个组合的任一排列即中。

开奖历史每行一期：期号、可有可无的日期，然后是开奖号码，
写作 "581"、"5 8 1" 或 "5,8,1"，其后的列不读；各行顺序不限。
也可以是从开奖服务保存的 JSON。

选项:
  --kill 文本          要杀的两位数字对，如 "12 34"
  --kill-file 文件     从文件读取杀二码文本（"-" 为标准输入）
  --banker 文本        胆码：每个号码都要含有其中一个数字
  --banker-file 文件   从文件读取胆码文本（"-" 为标准输入）
  --last N             只测最后 N 期（N 不小于 1；多于可测的期数时测全部）
  --price 元           每注价格，大于 0、至多 10000（默认 2）
  --prize 元           直选中奖的奖金，0 到 100000000（默认 1040）
  --sum 列表           和值等条件，与不带 backtest 时相同；另有 --span、
                       --odd、--big、--prime、--hundreds、--tens、--ones、--form
  --tolerance K        容错，与不带 backtest 时相同（默认 0）
  --group              组选：每期买组选列表，每个组合一注
  --saved-conditions   用条件窗口保存的条件、容错和组选，与不带 backtest 时相同
  --conditions-file 文件
                       读这个条件文件，与不带 backtest 时相同
  --prize-pair 元      与 --group 同用：组三中奖的奖金（默认 346）
  --prize-distinct 元  与 --group 同用：组六中奖的奖金（默认 173）
  --json               以一个 JSON 对象打印各项数字
  --csv 文件           另把每个回测期写成一行到文件（UTF-8），
                       不能是要读的文件：
                       issue,date,previous,draw,kept,hit,cost,prize
  --draws 文件         不给开奖历史时，使用这个程序开奖历史文件，而不是默认的
  --help               显示此帮助并退出

选项的值写作 --last 100 或 --last=100 都可以；每个选项至多给一次。
金额只用数字和小数点，如 2 或 1.5。开奖历史至多 %s MiB。

退出状态：0 表示成功，2 表示输入有误，包括规则和条件在每一期都一注不剩。
)";

// Usage for trend. It covers per-position digit counts, sums, spans and forms against expected
// counts, current and longest gaps, and a chi-square test of the sums, and it states that gaps do
// not predict the next draw. Like backtest's text, it carries a %s for the size limit in MiB.
const std::string_view text::kTrendUsage =
    R"(用法: vostrel-cli trend [开奖历史] [选项]...
走势与遗漏：开奖历史文件（"-" 为标准输入；不给文件时，用程序保存的开奖历史，
见 vostrel-cli draws --help）中每个位置上的每个数字、
每个和值、跨度和形态出现了几次，随机预期几次，已有多少期没出现（当前遗漏），
最长有多少期没出现（最长遗漏）；再检验和值出现的次数是否与随机相符（卡方检验）。
遗漏按期号顺序数文件中的开奖，缺期不计。

每一期，每个位置上每个数字出现的机会都是十分之一，无论它已遗漏多久：
遗漏不能预示下一期。“如此遗漏的机会”是随机开奖时连续遗漏这么多期的机会。

选项:
  --last N             只看最新的 N 期（N 不小于 1；多于文件中的期数时看全部）
  --json               以一个 JSON 对象打印各项数字
  --draws 文件         不给开奖历史时，使用这个程序开奖历史文件，而不是默认的
  --help               显示此帮助并退出

选项的值写作 --last 100 或 --last=100 都可以；每个选项至多给一次。
开奖历史的写法与 backtest 相同，至多 %s MiB。

退出状态：0 表示成功，2 表示输入有误。
)";

// Usage printed by RunLedgerCommand. It covers add (from a previous draw with filter options, or
// from --numbers), list, remove by id, and score against a history. It also gives the default
// ledger path on each platform, the CSV columns, and how each change rereads the file and replaces
// it whole under a lock.
const std::string_view text::kLedgerUsage =
    R"(用法: vostrel-cli ledger add --issue 期号 [--multiple N] [--group] 上期号码 [过滤选项]...
  或者: vostrel-cli ledger add --issue 期号 --numbers 文件 [--multiple N] [--group]
  或者: vostrel-cli ledger list [--json]
  或者: vostrel-cli ledger remove 编号
  或者: vostrel-cli ledger score [开奖历史] [--json] [--price 元] [--prize 元]...
投注记录：记下真正买了的号码，开奖后按开奖历史计算。

add 记下一注列表并打印它的编号：给出上期号码时，记下这些过滤选项
（--kill、--kill-file、--banker、--banker-file、条件和 --tolerance，
或 --saved-conditions、--conditions-file，与不带 ledger 时相同）得到的号码；给出 --numbers 时，记下文件
（"-" 为标准输入）中的号码：以空白分隔的三位数，如窗口程序保存的结果。
文件是 UTF-8 或 GBK，记下的文本与在命令行上给出的相同。
有了 --group，记下的是组选：每个号码代表它的组合，豹子不能按组选买。
list 列出每条记录；remove 删除一条记录。
score 计算期号在开奖历史中的每条记录：开奖号码、是否命中、
奖金×倍数（组选在开奖号码是某个组合的排列时命中，按组三或组六的奖金）；
其余的记录待开奖；不给开奖历史文件时，用程序保存的开奖历史
（见 vostrel-cli draws --help）。再把命中次数与随机预期相比，算出成本、奖金、净额和回报率，
这些只计已开奖的记录。

选项:
  --issue 期号         这注列表买的期号，只用数字，如 2026123
  --multiple N         倍数，1 到 1000000（默认 1）
  --group              组选
  --numbers 文件       记下文件中的号码，而不是按上期号码过滤
  --json               list、score：以 JSON 打印（总是 UTF-8）
  --price 元           score：每注价格，大于 0、至多 10000（默认 2）
  --prize 元           score：直选中奖的奖金（默认 1040）
  --prize-pair 元      score：组三中奖的奖金（默认 346）
  --prize-distinct 元  score：组六中奖的奖金（默认 173）
  --ledger 文件        使用这个投注记录文件，而不是默认的
  --draws 文件         score：不给开奖历史时，使用这个程序开奖历史文件
  --help               显示此帮助并退出

默认的投注记录是 $XDG_DATA_HOME/vostrel/ledger.csv（XDG_DATA_HOME 未设置时为
~/.local/share/vostrel/ledger.csv），在 Windows 上是 %APPDATA%\Vostrel\ledger.csv。
文件是带字节顺序标记的 UTF-8 CSV，可以用电子表格打开：
编号,记录时间,期号,上期,杀二码,胆码,条件,容错,玩法,倍数,注数,金额,号码
（金额按每注 2 元）。每次改动都重读文件，在锁下整个写好后才替换，
所以两个程序同时记录也不会丢失记录；有一行无法读取时，
指出是哪一行，修好之前不写入、不列出、不计算。投注记录只存在本机。

退出状态：0 表示成功，2 表示输入有误。
)";

// Usage for draws. It covers import, add, remove, list and check of the saved history that
// backtest and ledger score fall back on, the JSON shapes that list and check print, and the
// default draws.csv path in the ledger's folder.
const std::string_view text::kDrawsUsage =
    R"(用法: vostrel-cli draws import 文件...
  或者: vostrel-cli draws add 期号 开奖号码 [--date 年-月-日]
  或者: vostrel-cli draws remove 期号
  或者: vostrel-cli draws list [--last N] [--json]
  或者: vostrel-cli draws check [--json]
程序保存的开奖历史：backtest 和 ledger score 不给开奖历史文件时读它。

import 导入文件（"-" 为标准输入，如从开奖页面粘贴的文字）中的开奖号码：
backtest 能读的每种格式都可以，包括“第2026224期 开奖号码：5 8 1”这样的行；
文件是 UTF-8 或 GBK。没有的期号加入，已有且号码相同的跳过；
已有而号码不同时，指出期号和两个号码，什么也不导入。
打印新增、跳过的期数和总期数。
add 加入一期；remove 删除一期（没有这一期是错误，不做改动）。
list 按期号从早到晚列出；check 打印期数、首末期号、最近的日期和缺的期号
（年末到次年第一期按 backtest 的规则算作相连）。

选项:
  --date 年-月-日      add：这一期的开奖日期，如 2026-08-20
  --last N             list：只列最后 N 期
  --json               list：一个数组，每期一个对象
                       {"issue":"2026224","date":"2026-08-20" 或 null,"draw":"581"}；
                       check：一个对象，键为 draws、first_issue、last_issue、
                       last_date、gaps（每段缺期一对 [首个缺的期号, 末个缺的期号]）、
                       missing（缺的期数）
  --draws 文件         使用这个开奖历史文件，而不是默认的
  --help               显示此帮助并退出

默认的开奖历史是 $XDG_DATA_HOME/vostrel/draws.csv（XDG_DATA_HOME 未设置时为
~/.local/share/vostrel/draws.csv），在 Windows 上是 %APPDATA%\Vostrel\draws.csv，
与投注记录在同一文件夹。文件是带字节顺序标记的 UTF-8 CSV，按期号排序：
期号,开奖日期,开奖号码（日期不知道时空着）。每次改动都在锁下重读文件，
整个写好后才替换；有一行无法读取时，指出是哪一行，修好之前不写入、不使用。

退出状态：0 表示成功，2 表示输入有误。
)";

// Messages go from UTF-8 to GBK and then to the locale, so they reach the terminal by the same
// final conversion as GBK engine text.
std::string Say(std::string_view utf8)
{
    return AnsiToLocale(Utf8ToAnsi(utf8));
}

// The arguments are not converted, so an argument in GBK must go through AnsiToLocale first, as
// Add does with a parse error.
std::string Say(std::string_view utf8, std::initializer_list<std::string_view> args)
{
    // Converted before the arguments go in, which are in the terminal's
    // encoding already.
    return FormatMessage(Say(utf8), args);
}

// On Windows an argument arrives as UTF-8 and reaches the locale through GBK; elsewhere argv is
// already in the locale's encoding and is returned unchanged.
std::string ArgText(std::string_view arg)
{
#ifdef _WIN32
    return AnsiToLocale(Utf8ToAnsi(arg));
#else
    return std::string(arg);
#endif
}

// Gives the engine an argument as GBK. Windows arguments are UTF-8 and others follow the locale,
// so each platform uses its own converter.
std::string ArgToAnsi(std::string_view arg)
{
#ifdef _WIN32
    return Utf8ToAnsi(arg);
#else
    return LocaleToAnsi(arg);
#endif
}

int Fail(std::string_view message, TExitStatus status)
{
    // %.*s with the size limits output to the view, which need not end in a null byte.
    std::fprintf(stderr, "vostrel-cli: %.*s\n", static_cast<int>(message.size()), message.data());
    // Returning the status lets a caller write return Fail(...) in one step.
    return status;
}

} // namespace vostrel::cli
