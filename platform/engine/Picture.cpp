/*
 * Turns PNG bytes into RGBA pixels and back through libpng's simplified API, and scales pictures
 * to squares. A portrait travels as base64 text: it is decoded to bytes, read as a PNG under a
 * side limit, and reduced to a thumbnail when it is still too large. Failures come back as an
 * Error with a readable message, and nothing is kept between calls. Pixels take four bytes each,
 * in rows packed without padding.
 */
#include "platform/engine/Picture.h"

#include <algorithm>
#include <cstring>
#include <png.h>

namespace engine {

Result<Picture> decode_png(std::string_view bytes, int max_side) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return Error{std::string("not a PNG picture (") + image.message + ")"};
    }
    // A negative limit becomes 0 and refuses every picture; cast directly, it would wrap to a huge
    // unsigned one.
    const auto side = static_cast<png_uint_32>(std::max(max_side, 0));
    // Only the header has been read so far, so an oversized picture is refused before its pixels
    // take memory. libpng still holds its read state, which this early return has to free.
    if (image.width == 0 || image.height == 0 || image.width > side || image.height > side) {
        png_image_free(&image);
        return Error{"the picture is " + std::to_string(image.width) + " x " +
                     std::to_string(image.height) + " pixels; at most " + std::to_string(max_side) +
                     " a side are taken"};
    }
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return Error{"the PNG picture is damaged (" + message + ")"};
    }
    return picture;
}

Result<std::string> encode_png(const Picture& picture) {
    // libpng is not told the buffer's length, so a short one would be read past its end; 2 x 3
    // pixels need exactly 24 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) *
                                   static_cast<std::size_t>(picture.height) * 4) {
        return Error{"the picture has no pixels to encode"};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only measures; the second one writes into a string of that
    // size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr)) {
        return Error{std::string("the picture could not be encoded (") + image.message + ")"};
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.rgba.data(), 0, nullptr)) {
        return Error{std::string("the picture could not be encoded (") + image.message + ")"};
    }
    out.resize(size);
    return out;
}

Result<Picture> decode_portrait(std::string_view png_base64) {
    auto bytes = base64_decode(png_base64);
    if (!bytes) {
        return Error{bytes.error()};
    }
    auto picture = decode_png(*bytes, max_portrait_side);
    if (!picture) {
        return picture;
    }
    // A portrait within the limit keeps its shape, even when it is not square.
    if (picture->width > portrait_side || picture->height > portrait_side) {
        return square_thumbnail(*picture, portrait_side);
    }
    return picture;
}

Picture square_thumbnail(const Picture& picture, int side) {
    Picture out;
    out.width = side;
    out.height = side;
    out.rgba.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    const int crop = std::min(picture.width, picture.height);
    if (crop <= 0 || side <= 0) {
        return out;
    }
    // Centres the crop: a 5 x 3 picture gives crop 3, x0 1 and y0 0, so columns 1 to 3 are used.
    const int x0 = (picture.width - crop) / 2;
    const int y0 = (picture.height - crop) / 2;
    for (int y = 0; y < side; ++y) {
        const int sy0 = y0 + y * crop / side;
        // At least one source row is taken even when enlarging, which keeps count above zero for
        // the division below.
        const int sy1 = std::max(sy0 + 1, y0 + (y + 1) * crop / side);
        for (int x = 0; x < side; ++x) {
            const int sx0 = x0 + x * crop / side;
            const int sx1 = std::max(sx0 + 1, x0 + (x + 1) * crop / side);
            // Colours are averaged weighted by their alpha, so transparent pixels lend no
            // colour to their neighbours' edges.
            double sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    const std::uint8_t* p =
                        &picture.rgba[(static_cast<std::size_t>(sy) * picture.width + sx) * 4];
                    const double a = p[3];
                    sum[0] += p[0] * a;
                    sum[1] += p[1] * a;
                    sum[2] += p[2] * a;
                    sum[3] += a;
                    ++count;
                }
            }
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            for (int c = 0; c < 3; ++c) {
                q[c] = static_cast<std::uint8_t>(sum[3] > 0 ? sum[c] / sum[3] + 0.5 : 0);
            }
            // Alpha is a plain average: 255 beside 0 gives 128, while the colour stays that of the
            // opaque pixel.
            q[3] = static_cast<std::uint8_t>(sum[3] / count + 0.5);
        }
    }
    return out;
}

} // namespace engine
