// The two picture files, read field by field as a Windows loader reads them,
// and the copies built into the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "about/Pictures.h"

namespace {

using Bytes = tk::ImageBytes;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned U16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
std::int32_t I32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

struct Rgb {
  int r, g, b;
};
Rgb PaletteEntry(const Bytes& b, std::size_t table, int index) {
  const std::size_t at = table + 4 * index;  // RGBQUAD: blue, green, red, reserved
  return {b.at(at + 2), b.at(at + 1), b.at(at)};
}
bool Yellowish(Rgb c) { return c.r > 200 && c.g > 180 && c.b < 140; }
bool Reddish(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }

// The icon file: ICONDIR, one ICONDIRENTRY, then the image: BITMAPINFOHEADER,
// 16 palette entries, 32 rows of 16 bytes of colour, 32 rows of 4 bytes of mask.
class ProgramIconFileTest : public ::testing::Test {
 protected:
  const Bytes file = ReadFile(VIMO_PROGRAM_ICON_PATH);
  static constexpr std::size_t kImage = 22, kPalette = 22 + 40, kColour = kPalette + 64,
                               kMask = kColour + 512;

  int ColourIndex(int x, int y) const {  // y from the top
    const std::uint8_t byte = file.at(kColour + (31 - y) * 16 + x / 2);
    return x % 2 ? byte & 0x0F : byte >> 4;
  }
  bool Transparent(int x, int y) const {
    return file.at(kMask + (31 - y) * 4 + x / 8) & (0x80 >> (x % 8));
  }
};

TEST_F(ProgramIconFileTest, HoldsOne32By32ImageIn16ColoursWithAMask) {
  ASSERT_EQ(file.size(), 766u);
  // ICONDIR
  EXPECT_EQ(U16(file, 0), 0u);
  EXPECT_EQ(U16(file, 2), 1u) << "type: icon";
  EXPECT_EQ(U16(file, 4), 1u) << "image count";
  // ICONDIRENTRY
  EXPECT_EQ(file[6], 32) << "width";
  EXPECT_EQ(file[7], 32) << "height";
  EXPECT_EQ(file[8], 16) << "colour count";
  EXPECT_EQ(file[9], 0) << "reserved";
  EXPECT_EQ(U16(file, 10), 1u) << "planes";
  EXPECT_EQ(U16(file, 12), 4u) << "bits per pixel";
  EXPECT_EQ(U32(file, 14), 766u - 22u) << "bytes in the image";
  EXPECT_EQ(U32(file, 18), kImage) << "image offset";
  // BITMAPINFOHEADER: the height counts the colour rows and the mask rows
  EXPECT_EQ(U32(file, kImage), 40u);
  EXPECT_EQ(I32(file, kImage + 4), 32);
  EXPECT_EQ(I32(file, kImage + 8), 64);
  EXPECT_EQ(U16(file, kImage + 12), 1u);
  EXPECT_EQ(U16(file, kImage + 14), 4u);
  EXPECT_EQ(U32(file, kImage + 16), 0u) << "uncompressed";
  const std::uint32_t sizeImage = U32(file, kImage + 20);
  EXPECT_TRUE(sizeImage == 0 || sizeImage == 512 + 128) << sizeImage;
  const std::uint32_t clrUsed = U32(file, kImage + 32);
  EXPECT_TRUE(clrUsed == 0 || clrUsed == 16) << "palette of 16 entries, got " << clrUsed;
  // Header, palette, colour rows and mask rows fill the image exactly.
  EXPECT_EQ(40u + 16 * 4 + 32 * 32 / 2 + 32 * 4, U32(file, 14));
}

TEST_F(ProgramIconFileTest, MaskCutsOutTheBackgroundAndKeepsTheNoteAndPin) {
  ASSERT_EQ(file.size(), 766u);
  const Rgb black = PaletteEntry(file, kPalette, 0);
  EXPECT_EQ(black.r + black.g + black.b, 0);
  int transparent = 0;
  std::set<int> used;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (Transparent(x, y)) {
        ++transparent;
        // A masked pixel must be black, or it tints the background behind the icon.
        EXPECT_EQ(ColourIndex(x, y), 0) << x << "," << y;
      } else {
        used.insert(ColourIndex(x, y));
      }
    }
  }
  // The corners show the background; the middle is the note.
  EXPECT_TRUE(Transparent(0, 0) && Transparent(31, 0) && Transparent(0, 31) && Transparent(31, 31));
  EXPECT_FALSE(Transparent(16, 16));
  EXPECT_GT(transparent, 100);
  EXPECT_LT(transparent, 32 * 32 - 300);
  bool yellow = false, red = false;
  for (int i : used) {
    yellow = yellow || Yellowish(PaletteEntry(file, kPalette, i));
    red = red || Reddish(PaletteEntry(file, kPalette, i));
  }
  EXPECT_TRUE(yellow) << "the note";
  EXPECT_TRUE(red) << "the pin";
}

// The bitmap file: BITMAPFILEHEADER, BITMAPINFOHEADER, 256 colours, 56 rows of 56 bytes.
class AboutPictureFileTest : public ::testing::Test {
 protected:
  const Bytes file = ReadFile(VIMO_ABOUT_PICTURE_PATH);
  static constexpr std::size_t kInfo = 14, kTable = 14 + 40, kBits = 14 + 40 + 1024;
  Rgb Pixel(int x, int y) const {  // y from the top; rows are stored bottom-up
    return PaletteEntry(file, kTable, file.at(kBits + (55 - y) * 56 + x));
  }
};

TEST_F(AboutPictureFileTest, Is56By56At8BitsUncompressedBottomUp) {
  ASSERT_EQ(file.size(), 4214u);
  // BITMAPFILEHEADER
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(U32(file, 2), 4214u) << "bfSize";
  EXPECT_EQ(U16(file, 6), 0u);
  EXPECT_EQ(U16(file, 8), 0u);
  EXPECT_EQ(U32(file, 10), kBits) << "bfOffBits: the rows follow the 256-entry table";
  // BITMAPINFOHEADER
  EXPECT_EQ(U32(file, kInfo), 40u);
  EXPECT_EQ(I32(file, kInfo + 4), 56);
  EXPECT_EQ(I32(file, kInfo + 8), 56) << "positive: rows stored bottom-up";
  EXPECT_EQ(U16(file, kInfo + 12), 1u);
  EXPECT_EQ(U16(file, kInfo + 14), 8u) << "biBitCount";
  EXPECT_EQ(U32(file, kInfo + 16), 0u) << "biCompression: BI_RGB";
  const std::uint32_t sizeImage = U32(file, kInfo + 20);
  EXPECT_TRUE(sizeImage == 0 || sizeImage == 56u * 56u) << sizeImage;
  const std::uint32_t clrUsed = U32(file, kInfo + 32);
  EXPECT_TRUE(clrUsed == 0 || clrUsed == 256) << "biClrUsed " << clrUsed;
  EXPECT_LE(U32(file, kInfo + 36), 256u) << "biClrImportant";
  // Rows of 56 bytes need no padding to a multiple of four.
  EXPECT_EQ(kBits + 56u * 56u, file.size());
}

TEST_F(AboutPictureFileTest, ShowsTheNoteBelowThePinOnWhite) {
  ASSERT_EQ(file.size(), 4214u);
  const Rgb corner = Pixel(0, 0);
  EXPECT_GT(corner.r + corner.g + corner.b, 3 * 245) << "white like the panel behind it";
  // The pin near the top, the paper in the lower middle: a bitmap stored top-down
  // by mistake would show them the other way round.
  EXPECT_TRUE(Reddish(Pixel(28, 11)));
  EXPECT_TRUE(Yellowish(Pixel(20, 28)));
  EXPECT_FALSE(Reddish(Pixel(28, 44)));
  std::set<int> indices(file.begin() + kBits, file.end());
  EXPECT_GT(indices.size(), 64u) << "smoothly shaded, not a handful of flat colours";
}

TEST(EmbeddedPictures, AreTheFilesByteForByte) {
  EXPECT_EQ(about::ProgramIconFile(), ReadFile(VIMO_PROGRAM_ICON_PATH));
  EXPECT_EQ(about::AboutPictureFile(), ReadFile(VIMO_ABOUT_PICTURE_PATH));
  // The same object each time: callers may keep the reference.
  EXPECT_EQ(&about::ProgramIconFile(), &about::ProgramIconFile());
}

}  // namespace
