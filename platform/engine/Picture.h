#pragma once

#include "platform/engine/Base64.h"
#include "platform/engine/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture held in memory (a player's portrait): width x height pixels of straight RGBA,
// bytes R, G, B, A per pixel, rows from the top. An image widget shows one in place of its
// sprite. Pictures travel between devices as Base64 text of their PNG encoding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

using PicturePtr = std::shared_ptr<const Picture>;

// The largest side a PNG file the player chooses may declare before it is decoded: what a
// picture may make us allocate is bounded by this, whatever its compressed size.
inline constexpr int max_picture_side = 2048;
// A player's portrait as the game makes it, and the largest one the server stores and a
// viewer decodes.
inline constexpr int portrait_side = 128;
inline constexpr int max_portrait_side = 256;

// The picture in PNG bytes; an error for bytes that are not a PNG, a damaged one, or one
// larger than `max_side` on either side (told by its header, before any pixel is allocated).
Result<Picture> decode_png(std::string_view bytes, int max_side = max_picture_side);
Result<std::string> encode_png(const Picture& picture);

// A portrait received as Base64 PNG text (another player's, or one's own from the server):
// decoded only up to max_portrait_side a side, and at once scaled down to portrait_side if
// larger, so that what is kept for a badge is never more than a portrait's worth.
Result<Picture> decode_portrait(std::string_view png_base64);

// A square copy of `picture` of `side` pixels: its centre square, scaled by averaging.
Picture square_thumbnail(const Picture& picture, int side);

} // namespace engine
