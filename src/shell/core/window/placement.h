// Where a new window goes when it is asked to be centred: in the work area
// of its monitor, counting the frame the way a standard overlapped window
// without a menu is sized (full frame width, but only the part of the frame
// above the content area in the height). Pure arithmetic; backends supply
// the monitor and the frame.
#pragma once

#include <optional>

#include "shell/core/window/geometry.h"

namespace shell {

struct MonitorGeometry {
    PhysicalRect area;
    std::optional<PhysicalRect> work_area;  // absent when it cannot be read
    double scale_factor = 1.0;
};

// Frame thickness on each side, physical pixels.
struct FrameExtents {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

struct SizeLimits {
    std::optional<LogicalSize> min;
    std::optional<LogicalSize> max;
};

struct Placement {
    PhysicalSize inner;         // content area
    PhysicalSize outer;         // content area plus the counted frame
    PhysicalPosition position;  // top-left of the outer window
    LogicalPosition logical_position;
};

// The inner size, kept within the limits, in physical pixels.
PhysicalSize to_physical(LogicalSize inner, const SizeLimits& limits, double scale_factor);

Placement centre_in_work_area(LogicalSize inner, const SizeLimits& limits,
                              const MonitorGeometry& monitor, const FrameExtents& frame);

}  // namespace shell
