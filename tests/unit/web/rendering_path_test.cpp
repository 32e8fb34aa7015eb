#include "shell/core/web/rendering_path.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(RenderingPath, DrawsWithoutCompositingOnlyWithoutHardwareOpenGL) {
    struct Case {
        std::optional<std::string_view> renderer;
        RenderingPath expected;
    };
    const Case cases[] = {
        {std::nullopt, RenderingPath::WithoutCompositing},
        {"", RenderingPath::WithoutCompositing},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", RenderingPath::WithoutCompositing},
        {"softpipe", RenderingPath::WithoutCompositing},
        {"swrast", RenderingPath::WithoutCompositing},
        {"kms_swrast", RenderingPath::WithoutCompositing},
        {"LLVMPIPE (LLVM 19.1.7, 128 bits)", RenderingPath::WithoutCompositing},
        {"Microsoft Basic Render Driver, Software Rasterizer", RenderingPath::WithoutCompositing},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RenderingPath::EngineDefault},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)",
         RenderingPath::EngineDefault},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", RenderingPath::EngineDefault},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", RenderingPath::EngineDefault},
        {"iris", RenderingPath::EngineDefault},
        {"radeonsi", RenderingPath::EngineDefault},
    };
    for (const auto& [renderer, expected] : cases) {
        EXPECT_EQ(rendering_path_for(renderer), expected) << renderer.value_or("(no OpenGL)");
    }
}

}  // namespace
}  // namespace shell
