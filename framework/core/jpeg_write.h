#pragma once
// JPEG files at a chosen quality. The encoder is stb_image_write (Debian's libstb-dev), whose
// implementation this library compiles once for every binary that links it; its
// stbi_write_*_to_func functions are available to them as well. stb writes every JPEG with three
// components; a grey picture is written here with one, as grey JPEG readers expect.
#include <cstdint>
#include <vector>

namespace quarnel::core {

// `pixels`: `width` x `height` bytes of `components` (1 grey, 3 red-green-blue), top-down.
// Appends the file to `out`; answers false (and leaves `out` as it was) on bad arguments.
bool WriteJpeg(std::vector<std::uint8_t>& out, int width, int height, int components, const std::uint8_t* pixels,
               int quality);

}  // namespace quarnel::core
