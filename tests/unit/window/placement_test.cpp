/*
 * Checks where a window is put so that it stands centred in a monitor's work area. Each case gives
 * a logical inner size, a monitor and a frame, and expects the physical inner size and the
 * top-left position. The size is raised to the minimum, scaled to physical pixels and widened by
 * the frame, and half of the space left is added to the area's origin.
 */
#include "shell/core/window/placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace shell {
namespace {

struct Case {
    std::string name;
    LogicalSize inner;
    MonitorGeometry monitor;
    FrameExtents frame;
    PhysicalSize expected_inner;
    PhysicalPosition expected_position;
};

// Raises the 500 x 400 case to 760 x 620 and leaves 1180 x 820 as it is.
constexpr SizeLimits kLimits{LogicalSize{760, 620}, std::nullopt};

TEST(Placement, CentresTheFramedWindowInTheWorkArea) {
    // Frames list left, right, top, bottom. With {8, 8, 31, 8} the position is (1920 - 1180 - 16)
    // / 2 = 362 across and (1040 - 820 - 31) / 2 = 94 down. Division drops the fraction towards
    // zero: (1023 - 1180) / 2 gives -78, not -79.
    const Case cases[] = {
        {"scale 1, no frame",
         {1180, 820},
         {{0, 0, 1920, 1080}, PhysicalRect{0, 0, 1920, 1080}, 1.0},
         {},
         {1180, 820},
         {370, 130}},
        {"frame counts full width but only the top",
         {1180, 820},
         {{0, 0, 1920, 1080}, PhysicalRect{0, 0, 1920, 1040}, 1.0},
         {8, 8, 31, 8},
         {1180, 820},
         {362, 94}},
        {"scale 1.5 gives 1770 x 1230 physical",
         {1180, 820},
         {{0, 0, 2880, 1620}, PhysicalRect{0, 0, 2880, 1572}, 1.5},
         {12, 12, 45, 12},
         {1770, 1230},
         {543, 148}},
        {"odd remainders truncate",
         {1180, 820},
         {{0, 0, 1920, 1080}, PhysicalRect{0, 0, 1920, 1080}, 1.0},
         {1, 0, 1, 0},
         {1180, 820},
         {369, 129}},
        {"work area offset by a taskbar on the left and top",
         {1180, 820},
         {{0, 0, 1920, 1080}, PhysicalRect{64, 40, 1856, 1040}, 1.0},
         {0, 0, 0, 0},
         {1180, 820},
         {402, 150}},
        {"missing work area falls back to the monitor",
         {1180, 820},
         {{100, 0, 1920, 1080}, std::nullopt, 1.0},
         {},
         {1180, 820},
         {470, 130}},
        {"window larger than the area truncates towards zero",
         {1180, 820},
         {{0, 0, 1024, 768}, PhysicalRect{0, 0, 1023, 767}, 1.0},
         {},
         {1180, 820},
         {-78, -26}},
        {"inner size below the minimum is raised",
         {500, 400},
         {{0, 0, 1920, 1080}, PhysicalRect{0, 0, 1920, 1080}, 1.0},
         {},
         {760, 620},
         {580, 230}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = centre_in_work_area(c.inner, kLimits, c.monitor, c.frame);
        EXPECT_EQ(placement.inner, c.expected_inner);
        EXPECT_EQ(placement.position, c.expected_position);
        // The logical position is the truncated physical one divided by the scale, as in 543 / 1.5
        // = 362, so both name the same spot.
        EXPECT_DOUBLE_EQ(placement.logical_position.x,
                         c.expected_position.x / c.monitor.scale_factor);
        EXPECT_DOUBLE_EQ(placement.logical_position.y,
                         c.expected_position.y / c.monitor.scale_factor);
    }
}

}  // namespace
}  // namespace shell
