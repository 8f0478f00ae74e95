#include "formkit.h"

#include <algorithm>

#include "ansicodec.h"
#include "safewrite.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// Where the folder part of a path ends: both separators count, since a
// Windows path may carry either.
std::size_t NameStart(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

std::optional<std::string> RunCatching(const std::function<void()> &body)
{
    try {
        body();
    } catch (const std::exception &error) {
        return ErrorDisplayText(error.what());
    } catch (...) {
        return ErrorDisplayText("?");
    }
    return std::nullopt;
}

void Guarded(TErrorView &view, const std::function<void()> &body)
{
    if (const auto error = RunCatching(body))
        view.ShowErrorBox(*error);
}

void ThrowIfNotWritten(const TWriteResult &result, std::string_view ansiPath)
{
    if (result.Ok())
        return;
    // The reason from the one table every reader and writer uses: a FIFO
    // nobody reads, a folder, a full disk are each fixed differently.
    const std::string reason = Utf8ToAnsi("：" + FileFaultText(result.Error()));
    if (result.status == TWriteResult::Status::CannotCreate)
        throw TAppError(FormatMessage(msg::kCannotCreate, ansiPath) + reason);
    throw TAppError(std::string(msg::kWriteError) + reason);
}

std::string FileNameOf(const std::string &path)
{
    return path.substr(NameStart(path));
}

std::string DialogFolderOf(const std::string &path)
{
    const std::size_t start = NameStart(path);
    return start == 0 ? std::string() : path.substr(0, start == 1 ? 1 : start - 1);
}

TWindowFit FitWindow(const TRect &workArea, const TFrameMargins &frame, int width, int height, int leastWidth,
                     int leastHeight)
{
    const int roomWidth = std::max(1, workArea.width - frame.left - frame.right);
    const int roomHeight = std::max(1, workArea.height - frame.top - frame.bottom);
    TWindowFit fit{};
    fit.leastWidth = std::clamp(leastWidth, 1, roomWidth);
    fit.leastHeight = std::clamp(leastHeight, 1, roomHeight);
    fit.client.width = std::clamp(width, fit.leastWidth, roomWidth);
    fit.client.height = std::clamp(height, fit.leastHeight, roomHeight);
    // The frame's corner centred; a frame wider than the area keeps its
    // left and top edges on the screen, where the caption and close box are.
    const int outerWidth = fit.client.width + frame.left + frame.right;
    const int outerHeight = fit.client.height + frame.top + frame.bottom;
    fit.client.left = workArea.left + std::max(0, (workArea.width - outerWidth) / 2) + frame.left;
    fit.client.top = workArea.top + std::max(0, (workArea.height - outerHeight) / 2) + frame.top;
    return fit;
}

} // namespace vostrel::form
