// What every window of form/ is built with, whatever it opens or is opened
// by: the error that ends a handler and the one way a handler is run, a place, a number field's range and
// the file dialogs' filters. A window's header includes this, never the
// header of another window, so that windows can open one another freely.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Nothing beyond the standard library: the layout tables include this, and a
// program that shows only a layout needs neither the engine nor the writer.
namespace vostrel {
struct TWriteResult;
}

namespace vostrel::form {

// An error raised inside a handler: ends the handler and is shown by the
// error display. The text is GBK, like every message of the engine.
class TAppError : public std::runtime_error {
public:
    explicit TAppError(const std::string &ansiText) : std::runtime_error(ansiText) {}
};

// Runs a handler's body; an error inside it ends it, and what the error
// display shows for it is returned. Nothing may escape into a toolkit's loop.
std::optional<std::string> RunCatching(const std::function<void()> &body);

// Turns a failed write into the error the user sees: "不能创建文件 %s" with
// the file's name (GBK), or "写流出错".
void ThrowIfNotWritten(const TWriteResult &result, std::string_view ansiPath);

// Every window shows an error that ended a handler the same way: a modal box
// with the stop icon, captioned with the window's title, shown as given.
class TErrorView {
public:
    virtual ~TErrorView() = default;
    virtual void ShowErrorBox(std::string_view ansiText) = 0;
};

// Runs body; an error inside it ends it and view shows it.
void Guarded(TErrorView &view, const std::function<void()> &body);

// What a control's event runs: one of its form's handlers, called on the
// form it is given (controls.h makes them).
using THandler = void (*)(void *form);

// A form's Guarded(handler): what a front end calls for every event, so
// that nothing escapes into its event loop.
template <class TForm> class TGuardedForm {
public:
    explicit TGuardedForm(TErrorView &errors) : errors_(errors) {}
    void Guarded(void (TForm::*handler)())
    {
        form::Guarded(errors_, [&] { (static_cast<TForm *>(this)->*handler)(); });
    }
    // A handler of a control's table entry.
    void Guarded(THandler handler)
    {
        form::Guarded(errors_, [&] { handler(static_cast<TForm *>(this)); });
    }

private:
    TErrorView &errors_;
};

// A pixel measure of a layout table at another resolution, rounded to nearest.
constexpr int Scale(int pixels, int dpi)
{
    return (pixels * dpi + 48) / 96;
}

struct TRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// Where a window opens, in the pixels of its screen: the work area (the
// screen less the task bar or panels), the frame the system draws round the
// client area, and the sizes the window asks for.
struct TFrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct TWindowFit {
    TRect client;                // the client area, its frame inside the work area
    int leastWidth, leastHeight; // the least client size, its frame inside too
};
// The asked size shrunk to what the work area holds once the frame is added,
// centred on the area; the least size shrunk alike, so that no window is
// held larger than the screen it is on (a 1366x768 screen at 144 DPI leaves
// a client area of about 683 pixels' height).
TWindowFit FitWindow(const TRect &workArea, const TFrameMargins &frame, int width, int height, int leastWidth,
                     int leastHeight);

struct TNumberRange {
    double minimum = 0, maximum = 0, value = 0, step = 1;
    int decimals = 0;
    const char *suffix = "";   // UTF-8, after the number (" 元")
    const char *zeroText = ""; // UTF-8, shown for the minimum instead ("全部")
};

// A file dialog's filter (UTF-8). Patterns are separated by ';'; "*.*" stands
// for every file.
struct TFileFilter {
    const char *name;
    const char *patterns;
};

// The history files the back-test and ledger windows open (UTF-8).
inline constexpr const char *kOpenHistoryTitle = "选择开奖历史文件";
inline constexpr std::array<TFileFilter, 2> kHistoryFilters = {{
    {"开奖历史", "*.txt;*.csv;*.json"},
    {"所有文件", "*.*"},
}};

// Where the next file dialog opens: the folder a path names its file in, or
// "" for a bare name, which leaves the dialog where it was. A file's folder
// to make or read is vostrel::FolderOf's ("." for a bare name).
std::string DialogFolderOf(const std::string &path);
// The file's own name, without its folder.
std::string FileNameOf(const std::string &path);

} // namespace vostrel::form
