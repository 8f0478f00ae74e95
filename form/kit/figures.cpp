#include "figures.h"

#include <cmath>
#include <cstdio>

#include "ansicodec.h"

namespace vostrel::form {

namespace {

std::string Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

} // namespace

std::string Yuan(double amount)
{
    const double whole = std::round(amount);
    if (whole == amount && std::fabs(amount) < 1e15)
        return Fixed(amount, 0);
    return Fixed(amount, 2);
}

std::string ShortYuan(double amount)
{
    // Four figures at most before the unit: a label of a chart's axis has the
    // room of "-9999.9万" and no more.
    const double size = std::fabs(amount);
    if (size < 1e5)
        return std::to_string(std::llround(amount));
    const bool yi = size >= 1e8 * 0.99995;
    const double scaled = amount / (yi ? 1e8 : 1e4);
    const std::string figure = std::fabs(scaled) >= 100 ? Fixed(scaled, 0) : Fixed(scaled, 1);
    return figure + Utf8ToAnsi(yi ? "亿" : "万");
}

std::string Percent(double fraction)
{
    std::string text = Fixed(fraction * 100, 1);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text + '%';
}

} // namespace vostrel::form
