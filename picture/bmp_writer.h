// The BMP writer: the background raster as the bytes of a BMP file. A pure
// function of the raster; putting the bytes into a file is the caller's.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/raster.h"

// The saved-background file: an uncompressed bottom-up BMP at the raster's
// depth (a 256-entry table of Palette8 at 8 bits per pixel).
std::vector<std::uint8_t> EncodeBmp(const Raster& raster);
