#pragma once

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

// The largest side a PNG may declare before it is decoded: what a picture may make us
// allocate is bounded by this, whatever its compressed size.
inline constexpr int max_picture_side = 2048;

// The picture in PNG bytes; an error for bytes that are not a PNG, a damaged one, or one
// larger than max_picture_side on either side.
Result<Picture> decode_png(std::string_view bytes);
Result<std::string> encode_png(const Picture& picture);

std::string base64_encode(std::string_view bytes);
// The bytes back; an error for text that is not padded standard Base64.
Result<std::string> base64_decode(std::string_view text);

// A square copy of `picture` of `side` pixels: its centre square, scaled by averaging.
Picture square_thumbnail(const Picture& picture, int side);

} // namespace engine
