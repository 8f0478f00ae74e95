// The floor a Qt tool window's first show is measured against: the window's
// own widgets, each of its kind at its place with its text, a table with its
// columns' headers and no rows, a chart with nothing to chart, in a plain
// window of the same size and font; no program behind them. Read from a
// made window, so that the floor follows the window whatever makes its
// widgets.
#pragma once

#include <QWidget>

namespace vostrel::bench {

// A copy of window's direct child widgets made bare, as a window of its own
// (owned by parent), hidden.
QWidget *MakeFloor(const QWidget &window, QWidget *parent);

} // namespace vostrel::bench
