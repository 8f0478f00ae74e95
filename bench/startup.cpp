#include "startup.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vostrel::bench {

namespace {

using Clock = std::chrono::steady_clock;

// One connection for all runs: its set-up would otherwise count against
// neither program but still slow the loop down.
class TRootListener {
public:
    TRootListener()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("no X display (run under xvfb-run -a)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Top-level windows are children of the root window, so their mapping
        // is reported to whoever listens to the root's substructure.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error{
                xcb_request_check(connection_, cookie), &std::free})
            throw std::runtime_error("cannot listen to the root window");
    }
    ~TRootListener() { xcb_disconnect(connection_); }
    TRootListener(const TRootListener &) = delete;
    TRootListener &operator=(const TRootListener &) = delete;

    void Drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // Blocks in poll() on the connection until a window is mapped or the
    // deadline passes; false on timeout.
    bool WaitForMap(Clock::time_point deadline)
    {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                std::free(event);
                if (mapped)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(connection_))
                return false;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

private:
    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
};

} // namespace

TStartup MeasureStartup(const std::string &program)
{
    static TRootListener listener;
    listener.Drain();

    const auto before = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Qt's start-up chatter (no XDG_RUNTIME_DIR under xvfb-run) would bury
        // the figures; a program that fails shows as a missing window.
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    const bool mapped = listener.WaitForMap(before + std::chrono::seconds(20));
    const auto after = Clock::now();

    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!mapped)
        throw std::runtime_error(program + ": no window mapped within 20 s");
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {std::chrono::duration<double, std::milli>(after - before).count(),
            ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss};
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace vostrel::bench
