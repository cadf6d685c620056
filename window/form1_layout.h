// Where each control of the main window stands, in twips (1/1440 inch) from
// the top-left corner of the client area, and which font it uses.
#pragma once

#include <array>
#include <string_view>

namespace tarnwick {

inline constexpr int kTwipsPerPixel = 15; // at 96 dots per inch

// Qt's device-pixel ratio scales these further on high-density screens.
constexpr int twipsToPixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

enum class ControlFont { ToolkitDefault, Regular15, Regular18, Bold15 };

struct ControlPlacement {
    std::string_view name;
    int left;
    int top;
    int width;
    int height;
    ControlFont font;
};

inline constexpr int kClientWidthTwips = 6330;
inline constexpr int kClientHeightTwips = 4500;

inline constexpr std::array kControlPlacements{
    ControlPlacement{"Text1", 840, 960, 2295, 615, ControlFont::Regular15},
    ControlPlacement{"Label1", 960, 3120, 90, 435, ControlFont::Regular18},
    ControlPlacement{"Label2", 840, 240, 2250, 375, ControlFont::Regular15},
    ControlPlacement{"Command1", 3480, 960, 1695, 615, ControlFont::Bold15},
    ControlPlacement{"Command2", 3480, 1800, 1695, 615, ControlFont::Bold15},
    ControlPlacement{"Label3", 2400, 3960, 1095, 195, ControlFont::ToolkitDefault},
    ControlPlacement{"Label4", 5760, 4200, 615, 255, ControlFont::ToolkitDefault},
};

} // namespace tarnwick
