// A window's layout at one size: every control has room, stands inside the
// client area and overlaps no other, whatever the toolkit draws it with.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "form/backtest/backtestwindow.h"

namespace vostrel::test {

template <std::size_t N, typename TNameOf>
void ExpectInsideAndApart(const std::array<form::TRect, N> &places, int width, int height, TNameOf nameOf)
{
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    for (std::size_t i = 0; i < N; ++i) {
        const form::TRect &r = places[i];
        SCOPED_TRACE(nameOf(i));
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.left + r.width, width);
        EXPECT_LE(r.top + r.height, height);
        for (std::size_t j = 0; j < i; ++j) {
            const form::TRect &o = places[j];
            const bool apart = r.left + r.width <= o.left || o.left + o.width <= r.left ||
                               r.top + r.height <= o.top || o.top + o.height <= r.top;
            EXPECT_TRUE(apart) << "overlaps " << nameOf(j);
        }
    }
}

} // namespace vostrel::test
