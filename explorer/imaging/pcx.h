#pragma once
// The PCX picture format, read and written by our own code (the platform's image libraries
// have no PCX). Read: 1 bit (one plane or four planes), 4 and 8 bits in one plane, 24 bits as
// three planes; runs may cross the end of a line; an 8-bit file without its palette block is
// shown in greys. Written: 16 colours as four 1-bit planes, 256 colours with the 0x0C palette
// block, true colour as three 8-bit planes.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/raster.h"

namespace tolva::imaging {

struct PcxResult {
  Raster picture;
  std::string error;  // empty when the picture was read
};

PcxResult DecodePcx(const std::uint8_t* data, std::size_t size);
inline PcxResult DecodePcx(const std::vector<std::uint8_t>& bytes) { return DecodePcx(bytes.data(), bytes.size()); }

// `picture` indexed with at most 16 colours (4 planes) or at most 256 (one 8-bit plane).
std::vector<std::uint8_t> EncodePcx(const Indexed& picture);
// Three 8-bit planes.
std::vector<std::uint8_t> EncodePcx24(const Raster& picture);

}  // namespace tolva::imaging
