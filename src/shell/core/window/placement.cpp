#include "shell/core/window/placement.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

std::int32_t to_pixels(double logical, double scale_factor) {
    return static_cast<std::int32_t>(std::lround(logical * scale_factor));
}

}  // namespace

PhysicalSize to_physical(LogicalSize inner, const SizeLimits& limits, double scale_factor) {
    double width = inner.width;
    double height = inner.height;
    if (limits.max) {
        width = std::min(width, limits.max->width);
        height = std::min(height, limits.max->height);
    }
    if (limits.min) {
        width = std::max(width, limits.min->width);
        height = std::max(height, limits.min->height);
    }
    return {to_pixels(width, scale_factor), to_pixels(height, scale_factor)};
}

Placement centre_in_work_area(LogicalSize inner, const SizeLimits& limits,
                              const MonitorGeometry& monitor, const FrameExtents& frame) {
    Placement placement;
    placement.inner = to_physical(inner, limits, monitor.scale_factor);
    placement.outer = {placement.inner.width + frame.left + frame.right,
                       placement.inner.height + frame.top};

    const PhysicalRect area = monitor.work_area.value_or(monitor.area);
    // Integer division truncates towards zero, also for a window larger than the area.
    placement.position = {area.x + (area.width - placement.outer.width) / 2,
                          area.y + (area.height - placement.outer.height) / 2};
    placement.logical_position = {placement.position.x / monitor.scale_factor,
                                  placement.position.y / monitor.scale_factor};
    return placement;
}

}  // namespace shell
