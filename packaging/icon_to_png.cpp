// Turns the program's Windows icon into the PNG files a desktop's icon theme
// wants, one per size, so the menu entry and the tray show the same picture.
// Usage: icon_to_png <program.ico> <out-folder> <size>...
//   writes <out-folder>/<size>x<size>/vimo-pinlet.png for every size.
// The icon's own size is copied pixel for pixel; other sizes are resampled by
// area averaging over premultiplied colour, so edges keep no dark fringe.
// Reads only uncompressed icon images (1, 4 or 8 bits per pixel with a colour
// table, or 24 and 32 bits), which is what the program's icon is.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The default value is fully transparent black, which Resample relies on for target pixels it
// skips. Colour is stored unmultiplied by alpha.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;  // rows top-down
  // Neither version checks its range, so callers must keep x and y inside the image. In a
  // 32-pixel-wide image, pixel (3, 2) is at 2 * 32 + 3 = 67.
  Rgba& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a little-endian number of up to 4 bytes, starting from the highest byte: 00 01 gives 1 *
// 256 + 0 = 256. Reading past the end throws, so header fields need no length check of their own.
std::uint32_t Le(const Bytes& b, std::size_t at, int count) {
  if (at + count > b.size()) throw std::runtime_error("icon file is cut short");
  std::uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// The first image of the icon: colour bits, then the 1-bit mask (1 = transparent).
Image DecodeIcon(const Bytes& file) {
  if (Le(file, 0, 2) != 0 || Le(file, 2, 2) != 1 || Le(file, 4, 2) < 1)
    throw std::runtime_error("not an icon file");
  // The first directory entry follows the 6-byte header, and its image offset lies 12 bytes into
  // the entry: 6 + 12 = 18.
  const std::uint32_t offset = Le(file, 18, 4);
  const std::uint32_t headerSize = Le(file, offset, 4);
  const int width = static_cast<int>(Le(file, offset + 4, 4));
  // A 32-pixel-high icon stores 64 here. A negative height ends up zero or below and is refused by
  // the next check.
  const int height = static_cast<int>(Le(file, offset + 8, 4)) / 2;  // colour and mask
  const int bits = static_cast<int>(Le(file, offset + 14, 2));
  const std::uint32_t compression = Le(file, offset + 16, 4);
  if (headerSize < 40 || compression != 0 || width <= 0 || height <= 0 || width > 1024 ||
      height > 1024)
    throw std::runtime_error("unsupported icon image");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    throw std::runtime_error("unsupported bits per pixel");

  std::uint32_t colours = Le(file, offset + 32, 4);
  // Zero colours used means a full table: 16 entries at 4 bits. Above 8 bits the count is forced
  // to 0, so the colour rows start right after the header.
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  if (bits > 8) colours = 0;
  const std::size_t table = offset + headerSize;
  // Rows are padded to whole 4-byte units: 32 pixels at 4 bits take 16 bytes, and a 33-pixel mask
  // row takes 8 instead of 5.
  const std::size_t colourRow = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  const std::size_t maskRow = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  const std::size_t colourStart = table + colours * 4;
  const std::size_t maskStart = colourStart + colourRow * height;
  // The mask is the last block, so this one check covers the colour and mask rows, which the loop
  // reads without Le.
  if (maskStart + maskRow * height > file.size()) throw std::runtime_error("icon file is cut short");

  Image image{width, height, std::vector<Rgba>(static_cast<std::size_t>(width) * height)};
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // stored bottom-up
    const std::size_t line = colourStart + colourRow * row;
    for (int x = 0; x < width; ++x) {
      Rgba px;
      if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const unsigned byte = file[line + bit / 8];
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and takes the
        // high nibble, x = 1 shifts by 0 and takes the low one.
        const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= colours) throw std::runtime_error("colour index outside the table");
        const std::size_t entry = table + index * 4;  // blue, green, red, reserved
        px = {file[entry + 2], file[entry + 1], file[entry], 255};
      } else {
        const std::size_t at = line + static_cast<std::size_t>(x) * (bits / 8);
        px = {file[at + 2], file[at + 1], file[at], bits == 32 ? file[at + 3] : std::uint8_t{255}};
      }
      const unsigned maskByte = file[maskStart + maskRow * row + x / 8];
      // The mask overrides the colour image, even where a 32-bit pixel has its own alpha. Its
      // leftmost pixel is the top bit of the byte.
      if ((maskByte >> (7 - x % 8)) & 1) px = {0, 0, 0, 0};
      image.At(x, y) = px;
    }
  }
  return image;
}

// Area average: every target pixel is the mean of the source area it covers,
// weighted by overlap, in premultiplied colour.
Image Resample(const Image& src, int size) {
  if (size == src.width && size == src.height) return src;
  Image out{size, size, std::vector<Rgba>(static_cast<std::size_t>(size) * size)};
  // Each axis has its own scale, so an icon that is not square is stretched to a square. From 32
  // to 24 the scale is 1.333, and target column 1 covers 1.333 to 2.667: two thirds each of source
  // columns 1 and 2.
  const double sx = static_cast<double>(src.width) / size;
  const double sy = static_cast<double>(src.height) / size;
  for (int ty = 0; ty < size; ++ty) {
    const double y0 = ty * sy, y1 = (ty + 1) * sy;
    for (int tx = 0; tx < size; ++tx) {
      const double x0 = tx * sx, x1 = (tx + 1) * sx;
      double r = 0, g = 0, b = 0, a = 0, area = 0;
      // The test against the source height keeps a rounded-up y1 from reading beyond the last row;
      // the x loop does the same for columns.
      for (int y = static_cast<int>(y0); y < src.height && y < y1; ++y) {
        const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < src.width && x < x1; ++x) {
          const double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
          if (w <= 0) continue;
          const Rgba& p = src.At(x, y);
          const double alpha = p.a / 255.0;
          r += w * p.r * alpha;
          g += w * p.g * alpha;
          b += w * p.b * alpha;
          a += w * alpha;
          area += w;
        }
      }
      Rgba& px = out.At(tx, ty);
      // Leaves the pixel at its zero default and avoids dividing by zero below.
      if (a <= 0 || area <= 0) continue;  // fully transparent
      auto channel = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
      };
      // Dividing by a undoes the premultiplication, while alpha is averaged over the whole area.
      // Half opaque red and half clear gives red 127.5 / 0.5 = 255 and alpha 127.5, stored as 128.
      px = {channel(r / a), channel(g / a), channel(b / a), channel(255.0 * a / area)};
    }
  }
  return out;
}

// ---- PNG: RGBA, 8 bits, zlib stream of stored blocks (lossless, no zlib needed)

std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// PNG and the zlib checksum store numbers highest byte first, the reverse of what Le reads.
void PutBe(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

// The length counts the data alone, but the CRC covers type and data, so the two are joined first.
// The type is exactly four characters, without the terminator.
void Chunk(Bytes& png, const char type[4], const Bytes& data) {
  PutBe(png, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  PutBe(png, Crc(body.data(), body.size()));
}

Bytes EncodePng(const Image& image) {
  Bytes raw;  // filter byte 0 before every row
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < image.width; ++x) {
      const Rgba& p = image.At(x, y);
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  Bytes z{0x78, 0x01};
  std::size_t at = 0;
  do {
    // A stored block's length has 16 bits, so larger data is split. A 256 x 256 image has 256 *
    // 1025 = 262400 bytes: four blocks of 65535 and a last one of 260.
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    // Only the last block carries the final flag. The length follows, low byte first, and then its
    // complement, which decoders compare with it.
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(n & 0xFF);
    z.push_back(n >> 8);
    z.push_back(~n & 0xFF);
    z.push_back((~n >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
  } while (at < raw.size());
  // Adler-32 runs over the unpacked bytes, not the block headers. Reducing at every step keeps
  // both sums within 32 bits.
  std::uint32_t s1 = 1, s2 = 0;
  for (std::uint8_t byte : raw) {
    s1 = (s1 + byte) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  PutBe(z, (s2 << 16) | s1);

  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBe(header, static_cast<std::uint32_t>(image.width));
  PutBe(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  // IHDR must come first and IEND last.
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <icon.ico> <out-folder> <size>...\n", argv[0]);
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Image icon = DecodeIcon(file);
    for (int i = 3; i < argc; ++i) {
      char* end = nullptr;
      const long size = std::strtol(argv[i], &end, 10);
      // Rejects trailing text such as "32x"; an empty argument parses as 0 and fails the range
      // test. Files already written for earlier sizes stay.
      if (*end != '\0' || size < 1 || size > 1024)
        throw std::runtime_error(std::string("bad size '") + argv[i] + "'");
      const std::string name = std::to_string(size) + "x" + std::to_string(size);
      const std::filesystem::path folder = std::filesystem::path(argv[2]) / name;
      std::filesystem::create_directories(folder);
      // Every size is made from the decoded icon, never from another resampled one, so losses do
      // not add up.
      const Bytes png = EncodePng(Resample(icon, static_cast<int>(size)));
      std::ofstream out(folder / "vimo-pinlet.png", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      // Flushing brings out delayed write errors, and a file that failed to open is caught here
      // too.
      if (!out.flush()) throw std::runtime_error("cannot write " + (folder / "vimo-pinlet.png").string());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "icon_to_png: %s\n", e.what());
    return 1;
  }
  return 0;
}
