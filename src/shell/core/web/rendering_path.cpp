/*
 * Picks the drawing path from the OpenGL renderer's name and words that choice as a line of text.
 * A missing or empty name, or one containing a known software rasteriser, turns compositing off;
 * other names leave the engine's default.
 */
#include "shell/core/web/rendering_path.h"

#include <algorithm>
#include <cctype>

namespace shell {

namespace {

// Renderer and driver names of the software rasterisers a display may offer
// as OpenGL ("swrast" is also the driver of llvmpipe and softpipe).
constexpr std::string_view kSoftwareRenderers[] = {"llvmpipe", "softpipe", "swrast",
                                                   "software rasterizer"};

// The characters pass as unsigned char because std::tolower is undefined for negative values other
// than EOF.
std::string lower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace

RenderingPath rendering_path_for(std::optional<std::string_view> gl_renderer) {
    if (!gl_renderer || gl_renderer->empty()) return RenderingPath::WithoutCompositing;
    // Names are searched for as parts of the lowered text, so "Software Rasterizer" and "llvmpipe
    // (LLVM, 256 bits)" both match.
    const std::string renderer = lower(*gl_renderer);
    const bool software = std::ranges::any_of(kSoftwareRenderers, [&](std::string_view name) {
        return renderer.find(name) != std::string::npos;
    });
    return software ? RenderingPath::WithoutCompositing : RenderingPath::EngineDefault;
}

std::string rendering_report(RenderingPath path, std::optional<std::string_view> gl_renderer) {
    std::string report = path == RenderingPath::WithoutCompositing
                             ? "rendering: without accelerated compositing"
                             : "rendering: the web engine's default";
    report += gl_renderer ? " (OpenGL: " + std::string(*gl_renderer) + ")"
                          : " (no OpenGL on this display)";
    return report;
}

}  // namespace shell
