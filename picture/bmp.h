// The BMP reader: draws a BMP file's picture stretched over the background.
// It reads from a ByteSource and keeps only the rows and columns the
// stretch samples, so a huge picture never costs more than one row of
// memory. It does not open files (the caller hands it a source) nor write
// BMPs (bmp_writer.h).
#pragma once

#include "picture/byte_source.h"
#include "picture/raster.h"

// Draws a BMP stretched over the whole of dst. Throws InvalidGraphicError,
// ReadError or OutOfMemoryError; dst is unchanged on failure. Zero bytes are an
// empty picture that draws nothing.
void DrawBmp(ByteSource& src, Raster& dst);
