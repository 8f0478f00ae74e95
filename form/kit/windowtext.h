// What the player reads when the system will not make a window or a part of
// one. That happens only when the system's resources for windows run out
// (too many windows open, memory short), so the words say what helps. UTF-8,
// as the windows' other texts here; the front end converts.
#pragma once

namespace vostrel::form {

// The part's name, then the system's error number.
inline constexpr const char *kPartNotMade = "不能建立%s：系统资源不足，请关闭一些窗口后再试（系统错误 %s）";
inline constexpr const char *kMainWindowPart = "主窗口";
inline constexpr const char *kBacktestWindowPart = "历史回测窗口";
inline constexpr const char *kLedgerWindowPart = "投注记录窗口";
inline constexpr const char *kDrawsWindowPart = "开奖数据窗口";
inline constexpr const char *kTrendWindowPart = "走势与遗漏窗口";
inline constexpr const char *kConditionsWindowPart = "条件窗口";
inline constexpr const char *kRecordDialogPart = "记入投注记录的对话框";
inline constexpr const char *kTablePart = "表格";
inline constexpr const char *kArrowsPart = "数字框的上下箭头";
inline constexpr const char *kProgressPart = "进度条";

// Only a wrong layout table can bring this: still no English for a player.
inline constexpr const char *kLayoutFault = "程序内部错误：%s的布局有误";

} // namespace vostrel::form
