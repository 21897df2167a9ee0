/*
 * Builds and reads an 8-bit bitmap block kept in one shared state. makeImageDib allocates the
 * header, a 256-entry colour table and zeroed pixel rows, and renderers fill it row by row through
 * setImageRow. imagePixel, indexedImageOfImage and paintImage read it back by locating the rows
 * from the header. The header readers accept both the 40-byte header and a shorter one with 16-bit
 * sizes, telling them apart by the header-size field in the first four bytes. Rows are stored
 * bottom first, so every row index from callers is flipped as h - 1 - y, and all multi-byte fields
 * are little-endian.
 */
#include "display/raster/bitmap_holder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    // Little-endian, low byte first; the caller must make sure the four bytes exist.
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | b[at + k];
    return v;
}
std::uint16_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

} // namespace

BitmapHolderState& bitmapHolderState() {
    static BitmapHolderState s;
    return s;
}

void resetBitmapHolder() {
    bitmapHolderState() = BitmapHolderState{};
}

void setImageDib(std::vector<std::uint8_t> dib) {
    bitmapHolderState().imageDib = std::move(dib);
}

void setImageRow(int y, const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t>& dib = bitmapHolderState().imageDib;
    const int w = imageWidth(dib), h = imageHeight(dib);
    if (y < 0 || y >= h) return;
    // Row y from the top is stored at row h - 1 - y; with h = 10, y = 0 is the last stored row.
    const std::size_t at = imageBitsOffset(dib) + imageStride(w) * static_cast<std::size_t>(h - 1 - y);
    // A short pixel vector writes only what it holds, and a long one is cut at the width.
    const std::size_t count = std::min(pixels.size(), static_cast<std::size_t>(w));
    // A block whose header claims more rows than it holds is not written past its end.
    if (at + count > dib.size()) return;
    std::copy_n(pixels.begin(), count, dib.begin() + static_cast<std::ptrdiff_t>(at));
}

void setImagePaletteIndex(int index) {
    bitmapHolderState().imagePaletteIndex = index;
}

void setSolidMode(int mode) {
    bitmapHolderState().solidMode = mode;
}

void buildImagePalette(int index, std::uint8_t table[256][3]) {
    // Any other index leaves the table unchanged, so makeImageDib's grey fill survives it.
    if (index < kImagePaletteGrey || index > kImagePaletteSpectrum) return;
    for (int k = 0; k < 256; ++k) {
        int r = 0, g = 0, b = 0;
        switch (index) {
        case kImagePaletteGrey: r = g = b = k; break;
        case kImagePaletteRed: r = k; break;
        case kImagePaletteGreen: g = k; break;
        case kImagePaletteBlue: b = k; break;
        default:
            // Red fades to green over the first half and green to blue over the second. k = 0 is
            // pure red, 127 gives r 1 and g 254, 128 gives g 255 and b 1, and 255 is pure blue.
            if (k < 128) {
                r = 255 - 2 * k;
                g = 2 * k;
            } else {
                g = 511 - 2 * k;
                b = 2 * k - 255;
            }
        }
        table[k][0] = static_cast<std::uint8_t>(r);
        table[k][1] = static_cast<std::uint8_t>(g);
        table[k][2] = static_cast<std::uint8_t>(b);
    }
}

bool makeImageDib(int nx, int ny) {
    std::vector<std::uint8_t>& dib = bitmapHolderState().imageDib;
    // The old image is released first, so a failed call leaves no image.
    dib.clear();
    dib.shrink_to_fit();
    if (nx < 1 || ny < 1) return false;
    // For nx = 10 and ny = 3, the stride is 12 and the size is 40 + 1024 + 36 = 1100 bytes.
    const std::size_t size =
        kImageHeaderBytes + kImagePaletteBytes + imageStride(nx) * static_cast<std::size_t>(ny);
    try {
        // An allocation failure is caught and reported as false instead of propagating.
        dib.assign(size, 0);
    } catch (const std::bad_alloc&) {
        dib.clear();
        return false;
    }
    put32(dib, 0, kImageHeaderBytes);
    put32(dib, 4, static_cast<std::uint32_t>(nx));
    put32(dib, 8, static_cast<std::uint32_t>(ny));
    put16(dib, 12, 1); // planes
    put16(dib, 14, 8); // bits per pixel
    // compression 0, image size 0, resolutions 0
    put32(dib, 32, 256); // colours used
    std::uint8_t table[256][3] = {};
    // Grey is filled first, so an out-of-range palette index still leaves a complete table.
    buildImagePalette(kImagePaletteGrey, table);
    buildImagePalette(imagePaletteIndex, table);
    for (int k = 0; k < 256; ++k) {
        // Each colour table entry is stored as blue, green, red and then 0.
        std::uint8_t* e = &dib[kImageHeaderBytes + 4 * static_cast<std::size_t>(k)];
        e[0] = table[k][2];
        e[1] = table[k][1];
        e[2] = table[k][0];
        e[3] = 0;
    }
    return true;
}

int imageWidth(const std::vector<std::uint8_t>& dib) {
    if (dib.size() < 12) return 0;
    // The long header is recognised by its size field; otherwise the width is the 16-bit field at
    // offset 4 of the short header.
    return get32(dib, 0) == kImageHeaderBytes && dib.size() >= kImageHeaderBytes
               ? static_cast<int>(get32(dib, 4))
               : get16(dib, 4);
}

int imageHeight(const std::vector<std::uint8_t>& dib) {
    if (dib.size() < 12) return 0;
    return get32(dib, 0) == kImageHeaderBytes && dib.size() >= kImageHeaderBytes
               ? static_cast<int>(get32(dib, 8))
               : get16(dib, 6);
}

int imageColourCount(const std::vector<std::uint8_t>& dib) {
    if (dib.size() < 12) return 0;
    const bool info = get32(dib, 0) == kImageHeaderBytes && dib.size() >= kImageHeaderBytes;
    // A nonzero colours-used field wins. Otherwise 1, 4 and 8 bits per pixel give 2, 16 and 256
    // colours, and any other depth gives 0.
    if (info && get32(dib, 32) != 0) return static_cast<int>(get32(dib, 32));
    const int bits = info ? get16(dib, 14) : get16(dib, 10);
    return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
}

int imagePaletteBytes(const std::vector<std::uint8_t>& dib) {
    const bool info = dib.size() >= kImageHeaderBytes && get32(dib, 0) == kImageHeaderBytes;
    // Entries take four bytes after the long header and three after the short one.
    return imageColourCount(dib) * (info ? 4 : 3);
}

std::size_t imageBitsOffset(const std::vector<std::uint8_t>& dib) {
    if (dib.size() < 4) return 0;
    // The rows follow the header size stored in the block plus the colour table.
    return get32(dib, 0) + static_cast<std::size_t>(imagePaletteBytes(dib));
}

bool imagePixel(const std::vector<std::uint8_t>& dib, int x, int y, std::uint8_t rgb[3]) {
    const int w = imageWidth(dib), h = imageHeight(dib);
    if (x < 0 || y < 0 || x >= w || y >= h || imageColourCount(dib) != 256) return false;
    // Only long-header blocks are read, because the lookup below takes four-byte entries starting
    // at byte 40.
    if (get32(dib, 0) != kImageHeaderBytes) return false;
    const std::size_t at = imageBitsOffset(dib) + imageStride(w) * static_cast<std::size_t>(h - 1 - y) +
                           static_cast<std::size_t>(x);
    if (at >= dib.size()) return false;
    // The pixel byte indexes the colour table directly.
    const std::uint8_t* e = &dib[kImageHeaderBytes + 4 * static_cast<std::size_t>(dib[at])];
    rgb[0] = e[2];
    rgb[1] = e[1];
    rgb[2] = e[0];
    return true;
}

IndexedImage indexedImageOfImage(const std::vector<std::uint8_t>& dib) {
    IndexedImage out;
    const int w = imageWidth(dib), h = imageHeight(dib);
    if (w < 1 || h < 1 || dib.size() < kImageHeaderBytes + kImagePaletteBytes ||
        get32(dib, 0) != kImageHeaderBytes || imageColourCount(dib) != 256)
        return out;
    const std::size_t bits = imageBitsOffset(dib), stride = imageStride(w);
    // Rejects a block too short to hold every row.
    if (bits + stride * static_cast<std::size_t>(h) > dib.size()) return out;
    out.width = w;
    out.height = h;
    out.indices.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &dib[bits + stride * static_cast<std::size_t>(h - 1 - y)];
        // Rows are copied top first, w bytes each, leaving out the row padding.
        std::copy(row, row + w, out.indices.begin() + static_cast<std::ptrdiff_t>(y) * w);
    }
    out.colours.reserve(256);
    for (std::size_t k = 0; k < 256; ++k) {
        const std::uint8_t* e = &dib[kImageHeaderBytes + 4 * k];
        out.colours.push_back({e[2], e[1], e[0]});
    }
    return out;
}

bool paintImage(DrawSurface& surface, const std::vector<std::uint8_t>& dib) {
    const int sw = surface.width(), sh = surface.height();
    if (sw < 1 || sh < 1) return false;
    const IndexedImage image = indexedImageOfImage(dib);
    if (!image.valid()) return false;
    // Through the surface's own stretch, so the view, a printed page and a metafile show it too.
    surface.paintDib(image, 0, 0, sw, sh);
    return true;
}
