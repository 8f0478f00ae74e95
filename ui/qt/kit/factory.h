// The one maker of Qt controls: every window's and dialog's controls made
// from its form's table, as their kinds and flags say, named as the table
// names them, and placed where the form's layout puts them. A window makes
// only what is its own (a table's model, a chart) through a hook.
#pragma once

#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>

#include "form/kit/controls.h"
#include "qtcontrols.h"

namespace vostrel {

// A window's own making of one control, or nullptr for the factory's.
using TOwnControl = std::function<QWidget *(const form::TControlEntry &entry)>;

// One control of a table, made in window, named and added to controls; a
// table's view and a chart come from own, which must make them.
QWidget *MakeControl(QWidget *window, TQtControls &controls, const form::TControlEntry &entry,
                     const TOwnControl &own = {});

// Every control of a window's table, in the order of its enum, then Tab
// walked in the form's order.
template <class TId, std::size_t tabs>
void MakeControls(QWidget *window, TQtControls &controls, std::size_t count,
                  const form::TControlEntry &(*entryOf)(TId), const std::array<TId, tabs> &tabOrder,
                  const TOwnControl &own = {})
{
    for (std::size_t i = 0; i < count; ++i)
        MakeControl(window, controls, entryOf(static_cast<TId>(i)), own);
    for (std::size_t i = 1; i < tabs; ++i)
        QWidget::setTabOrder(controls.Widget(static_cast<int>(tabOrder[i - 1])),
                             controls.Widget(static_cast<int>(tabOrder[i])));
}

// Every control where the form's layout places it.
template <std::size_t count>
void PlaceControls(const TQtControls &controls, const std::array<form::TRect, count> &places)
{
    for (std::size_t i = 0; i < count; ++i)
        controls.Widget(static_cast<int>(i))
            ->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

} // namespace vostrel
