/*
 * Writes an RGBA picture to a PNG file through libpng's simplified interface, returning libpng's
 * own message on failure.
 */
#include "platform/sdl/PngWriter.h"

#include <cstring>
#include <png.h>

namespace sdl {

engine::Result<void> write_png(const std::filesystem::path& file, const Pixels& pixels) {
    // Four bytes per pixel: a 2x3 picture needs exactly 24.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width * pixels.height * 4)) {
        return engine::Error{"no picture to write"};
    }
    png_image image;
    // libpng expects the structure zeroed, with its version set, before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    // The row stride is width * 4, so rows follow each other without padding.
    if (!png_image_write_to_file(&image, file.string().c_str(), 0, pixels.rgba.data(),
                                 pixels.width * 4, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return engine::Error{"cannot write " + file.string() + ": " + why};
    }
    return {};
}

} // namespace sdl
