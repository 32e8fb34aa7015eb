// How web views draw on this machine. A software rasteriser makes accelerated
// compositing cost more than drawing without it, so where the display offers
// no hardware OpenGL the views draw without; elsewhere the engine decides.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class RenderingPath { EngineDefault, WithoutCompositing };

// `gl_renderer`: the display's OpenGL renderer string or its driver's name;
// absent when it has no OpenGL at all.
RenderingPath rendering_path_for(std::optional<std::string_view> gl_renderer);

// One line for whoever asked to see the choice.
std::string rendering_report(RenderingPath path, std::optional<std::string_view> gl_renderer);

}  // namespace shell
