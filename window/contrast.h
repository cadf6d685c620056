// Whether a text colour reads on a background: the WCAG contrast ratio. The
// window fixes its own light backgrounds, so a desktop's dark colour scheme
// would otherwise draw light text on them.
#pragma once

#include "form1_design.h"

#include <cmath>

namespace tarnwick::form1 {

// WCAG AA for ordinary text.
inline constexpr double kReadableContrast = 4.5;

inline double relativeLuminance(Rgb colour) {
    auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

inline double contrastRatio(Rgb first, Rgb second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

inline bool readsOn(Rgb text, Rgb background) {
    return contrastRatio(text, background) >= kReadableContrast;
}

} // namespace tarnwick::form1
