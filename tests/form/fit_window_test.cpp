// Where every window opens: inside the work area of its screen, frame and
// all, and never held larger than it, on the small screens players have.
#include <gtest/gtest.h>

#include "form/backtest/backtestwindow.h"
#include "form/conditions/conditionswindow.h"
#include "form/draws/drawswindow.h"
#include "form/ledger/ledgerwindow.h"
#include "form/record/recorddialog.h"
#include "form/trend/trendwindow.h"

using namespace vostrel;
using form::Scale;

namespace {

struct TScreen {
    const char *name;
    form::TRect area;          // the work area, in the pixels the toolkit places in
    form::TFrameMargins frame; // round a window that resizes
    form::TFrameMargins fixed; // round one of a fixed size: no sizing border
    int dpi;                   // the layout tables' 96-DPI pixels scale by dpi / 96
};

// A 1366x768 screen at 144 DPI with a 40-pixel task bar and Windows' frame
// there; a 1280x720 logical screen (1920x1080 at 150%), Qt placing in
// logical pixels, with a desktop's panel and frame; a screen 1000 pixels
// high at 150%.
constexpr TScreen kScreens[] = {
    {"1366x768_144dpi", {0, 0, 1366, 728}, {11, 45, 11, 11}, {5, 39, 5, 5}, 144},
    {"1280x720_logical", {0, 27, 1280, 693}, {1, 29, 1, 4}, {1, 29, 1, 4}, 96},
    {"1000_high_150", {0, 0, 1500, 1000}, {11, 45, 11, 11}, {5, 39, 5, 5}, 144},
};

struct TWindow {
    const char *name;
    int width, height, leastWidth, leastHeight; // at 96 DPI
    bool leastFitsAsLaidOut;                    // its own least size fits every screen above unshrunk
};

constexpr TWindow kWindows[] = {
    {"backtest", form::kBtWidth, form::kBtHeight, form::kBtMinWidth, form::kBtMinHeight, true},
    {"ledger", form::kLgWidth, form::kLgHeight, form::kLgMinWidth, form::kLgMinHeight, true},
    {"draws", form::kDwWidth, form::kDwHeight, form::kDwMinWidth, form::kDwMinHeight, true},
    {"trend", form::kTrWidth, form::kTrHeight, form::kTrMinWidth, form::kTrMinHeight, false},
    {"conditions", form::kCdWidth, form::kCdHeight, form::kCdWidth, form::kCdHeight, true},
    {"record", form::kRcWidth, form::kRcHeight, form::kRcWidth, form::kRcHeight, true},
};

TEST(FitWindow, EveryWindowOpensInsideTheWorkAreaAndItsLeastSizeFitsIt)
{
    for (const TScreen &screen : kScreens)
        for (const TWindow &window : kWindows) {
            SCOPED_TRACE(std::string(screen.name) + " " + window.name);
            const bool fixed = window.width == window.leastWidth && window.height == window.leastHeight;
            const form::TFrameMargins &frame = fixed ? screen.fixed : screen.frame;
            const form::TWindowFit fit = form::FitWindow(
                screen.area, frame, Scale(window.width, screen.dpi), Scale(window.height, screen.dpi),
                Scale(window.leastWidth, screen.dpi), Scale(window.leastHeight, screen.dpi));
            const form::TRect &area = screen.area;
            EXPECT_GE(fit.client.left - frame.left, area.left);
            EXPECT_GE(fit.client.top - frame.top, area.top);
            EXPECT_LE(fit.client.left + fit.client.width + frame.right, area.left + area.width);
            EXPECT_LE(fit.client.top + fit.client.height + frame.bottom, area.top + area.height);
            EXPECT_LE(fit.leastWidth + frame.left + frame.right, area.width);
            EXPECT_LE(fit.leastHeight + frame.top + frame.bottom, area.height);
            EXPECT_GE(fit.client.width, fit.leastWidth);
            EXPECT_GE(fit.client.height, fit.leastHeight);
            // Whatever fits is left as the window asks.
            if (window.leastFitsAsLaidOut) {
                EXPECT_EQ(fit.leastWidth, Scale(window.leastWidth, screen.dpi));
                EXPECT_EQ(fit.leastHeight, Scale(window.leastHeight, screen.dpi));
            }
        }
}

TEST(FitWindow, AWindowThatFitsIsCentredAtTheSizeItAsks)
{
    const form::TWindowFit fit = form::FitWindow({100, 20, 1000, 800}, {4, 30, 4, 4}, 500, 400, 300, 200);
    EXPECT_EQ(fit.client.width, 500);
    EXPECT_EQ(fit.client.height, 400);
    EXPECT_EQ(fit.leastWidth, 300);
    EXPECT_EQ(fit.leastHeight, 200);
    // The frame, 508x434, centred: (1000 - 508) / 2 and (800 - 434) / 2 in.
    EXPECT_EQ(fit.client.left, 100 + 246 + 4);
    EXPECT_EQ(fit.client.top, 20 + 183 + 30);
}

} // namespace
