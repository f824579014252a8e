#pragma once

#include "platform/engine/Result.h"
#include "platform/sdl/ShapeRaster.h"

#include <filesystem>

namespace sdl {

// Writes a picture as a PNG file (the folder must exist).
engine::Result<void> write_png(const std::filesystem::path& file, const Pixels& pixels);

} // namespace sdl
