// Draws the program's two pictures, a yellow note held by a red pin, and writes
// them as the Windows files the windows load:
//   program.ico  one 32 x 32 image, 16 colours, 1-bit mask (766 bytes)
//   about.bmp    56 x 56, 8 bits per pixel, 256-entry colour table (4214 bytes)
// Usage: make_pictures <folder>. Rebuild them with `cmake --build <build> --target pictures`.
// The output depends on nothing but this file, so a rerun gives the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// ---- The scene, in unit coordinates (0..1 across, y downwards) ----

constexpr double kNoteLeft = 0.13, kNoteTop = 0.19, kNoteRight = 0.86, kNoteBottom = 0.91;
constexpr double kFold = 0.19;  // leg of the folded bottom-right corner
constexpr double kPinX = 0.50, kPinY = 0.205, kPinRadius = 0.125;
constexpr std::array<double, 4> kLineY{0.44, 0.56, 0.68, 0.80};
constexpr std::array<double, 4> kLineEnd{0.76, 0.70, 0.74, 0.56};
constexpr double kLineLeft = 0.23;

// Inside the note's paper (the folded corner cut away).
bool InPaper(double x, double y) {
  return x >= kNoteLeft && x < kNoteRight && y >= kNoteTop && y < kNoteBottom &&
         (x - (kNoteRight - kFold)) + (y - (kNoteBottom - kFold)) < kFold;
}
// The flap: the cut corner folded back over the paper.
bool InFlap(double x, double y) {
  return x >= kNoteRight - kFold && y >= kNoteBottom - kFold &&
         (x - (kNoteRight - kFold)) + (y - (kNoteBottom - kFold)) < kFold;
}
bool InShadow(double x, double y, double dx, double dy) {
  return InPaper(x - dx, y - dy) || InFlap(x - dx, y - dy);
}
double PinDistance(double x, double y) { return std::hypot(x - kPinX, y - kPinY) / kPinRadius; }
bool InLine(double x, double y, double halfThickness) {
  for (std::size_t i = 0; i < kLineY.size(); ++i) {
    if (std::abs(y - kLineY[i]) <= halfThickness && x >= kLineLeft && x < kLineEnd[i]) return true;
  }
  return false;
}

// ---- The icon: flat colours of the standard 16-colour palette ----

enum Vga : std::uint8_t {
  Black, Maroon, Green, Olive, Navy, Purple, Teal, Silver,
  Gray, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White
};
constexpr std::array<std::array<std::uint8_t, 3>, 16> kVga{{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

constexpr int kIconSize = 32;
constexpr int kTransparent = -1;

std::vector<int> DrawIcon() {
  const int n = kIconSize;
  auto at = [](int px) { return (px + 0.5) / kIconSize; };
  auto paperAt = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < n && py < n && (InPaper(at(px), at(py)) || InFlap(at(px), at(py)));
  };
  std::vector<int> pixels(n * n, kTransparent);
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      const double x = at(px), y = at(py);
      int& c = pixels[py * n + px];
      if (InShadow(x, y, 1.0 / n, 1.0 / n) || InShadow(x, y, 2.0 / n, 2.0 / n)) c = Gray;
      const bool paper = InPaper(x, y), flap = InFlap(x, y);
      if (paper || flap) {
        const bool edge = !paperAt(px - 1, py) || !paperAt(px + 1, py) || !paperAt(px, py - 1) ||
                          !paperAt(px, py + 1);
        if (flap) {
          // The flap's hinge and outer edges are drawn dark, its face a shade of the paper.
          const bool hinge = InPaper(at(px + 1), y) || InPaper(x, at(py + 1)) ||
                             InPaper(at(px + 1), at(py + 1));
          c = (edge || hinge) ? Olive : Silver;
        } else {
          c = edge ? Olive : Yellow;
          if (InLine(x, y, 0.5 / n)) c = Gray;
        }
      }
      // The pin's shadow falls down and to the right on the paper.
      if (paper && std::hypot(x - kPinX - 2.5 / n, y - kPinY - 2.5 / n) < kPinRadius) c = Olive;
      const double d = PinDistance(x, y);
      if (d < 1.0) {
        const double shade = (x - kPinX) + (y - kPinY);  // lower right is darker
        c = Red;
        if (d > 0.62 && shade > 0.02) c = Maroon;
        // A 2 x 2 glint up and to the left of the centre.
        if (std::abs(x * n - (kPinX * n - 2)) < 1 && std::abs(y * n - (kPinY * n - 1.5)) < 1) c = White;
      }
    }
  }
  return pixels;
}

Bytes IconFile(const std::vector<int>& pixels) {
  const int n = kIconSize;
  const std::uint32_t xorBytes = n * n / 2, andStride = ((n + 31) / 32) * 4;
  const std::uint32_t andBytes = andStride * n;
  const std::uint32_t imageBytes = 40 + 16 * 4 + xorBytes + andBytes;
  Bytes out;
  // ICONDIR
  Put16(out, 0);
  Put16(out, 1);  // an icon
  Put16(out, 1);  // one image
  // ICONDIRENTRY
  out.push_back(n);
  out.push_back(n);
  out.push_back(16);  // colours
  out.push_back(0);
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, imageBytes);
  Put32(out, 6 + 16);
  // BITMAPINFOHEADER: the height counts the colour image and the mask
  Put32(out, 40);
  Put32(out, n);
  Put32(out, 2 * n);
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);  // uncompressed
  Put32(out, xorBytes + andBytes);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);  // all 16 colours
  Put32(out, 0);
  for (const auto& c : kVga) {
    out.push_back(c[2]);
    out.push_back(c[1]);
    out.push_back(c[0]);
    out.push_back(0);
  }
  // Colour rows bottom-up, two pixels a byte, high nibble first; transparent pixels black.
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; x += 2) {
      const int a = std::max(pixels[y * n + x], 0), b = std::max(pixels[y * n + x + 1], 0);
      out.push_back(static_cast<std::uint8_t>((a << 4) | b));
    }
  }
  // Mask rows bottom-up: a set bit lets the background through.
  for (int y = n - 1; y >= 0; --y) {
    Bytes row(andStride, 0);
    for (int x = 0; x < n; ++x) {
      if (pixels[y * n + x] == kTransparent) row[x / 8] |= 0x80 >> (x % 8);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// ---- The About picture: smooth shading on the panel's white ----

constexpr int kPictureSize = 56;
constexpr int kSamples = 4;  // per axis, for smooth edges

const Rgb kWhite{255, 255, 255};
const Rgb kPaperTop{255, 242, 112}, kPaperBottom{255, 222, 64};
const Rgb kBand{250, 228, 80};
const Rgb kFlapLight{236, 200, 60}, kFlapDark{196, 156, 30};
const Rgb kEdge{176, 140, 20};
const Rgb kInk{120, 130, 170};
const Rgb kShadow{150, 150, 150};
const Rgb kPinLight{255, 130, 120}, kPinMid{220, 20, 20}, kPinDark{120, 0, 0};

// One sample of the picture.
Rgb Sample(double x, double y) {
  Rgb c = kWhite;
  // A soft shadow: the note moved down and right, faded towards its edges.
  double shadow = 0;
  for (double off : {0.02, 0.035, 0.05}) shadow += InShadow(x, y, off, off) ? 1.0 / 3 : 0;
  c = Mix(c, kShadow, 0.55 * shadow);
  const double edgeWidth = 0.022;
  if (InFlap(x, y)) {
    // The back of the paper, lighter towards the fold, which catches the light.
    const double along = ((x - (kNoteRight - kFold)) + (y - (kNoteBottom - kFold))) / kFold;
    c = Mix(kFlapDark, kFlapLight, along);
    if (along > 0.9 || x < kNoteRight - kFold + edgeWidth || y < kNoteBottom - kFold + edgeWidth)
      c = Mix(c, kEdge, 0.8);
  } else if (InPaper(x, y)) {
    const double t = (y - kNoteTop) / (kNoteBottom - kNoteTop);
    c = Mix(kPaperTop, kPaperBottom, t);
    if (y < kNoteTop + 0.08) c = Mix(c, kBand, 0.6);  // the gummed strip
    if (InLine(x, y, 0.012)) c = kInk;
    const bool edge = !InPaper(x - edgeWidth, y) && !InFlap(x - edgeWidth, y);
    const bool edgeR = !InPaper(x + edgeWidth, y) && !InFlap(x + edgeWidth, y);
    const bool edgeT = !InPaper(x, y - edgeWidth) && !InFlap(x, y - edgeWidth);
    const bool edgeB = !InPaper(x, y + edgeWidth) && !InFlap(x, y + edgeWidth);
    if (edge || edgeR || edgeT || edgeB) c = Mix(c, kEdge, 0.7);
    // The pin's shadow.
    const double s = std::hypot(x - kPinX - 0.05, y - kPinY - 0.06) / (kPinRadius * 1.05);
    if (s < 1) c = Mix(c, kEdge, 0.55 * std::min(1.0, (1 - s) * 3));
  }
  const double d = PinDistance(x, y);
  if (d < 1.0) {
    // A ball lit from the upper left.
    const double lx = (x - kPinX) / kPinRadius + 0.38, ly = (y - kPinY) / kPinRadius + 0.38;
    const double light = std::clamp(1.0 - std::hypot(lx, ly) / 1.55, 0.0, 1.0);
    c = light > 0.5 ? Mix(kPinMid, kPinLight, (light - 0.5) * 2) : Mix(kPinDark, kPinMid, light * 2);
    if (std::hypot(lx - 0.05, ly - 0.05) < 0.22) c = Mix(c, kWhite, 0.85);  // the glint
    if (d > 0.9) c = Mix(c, kPinDark, 0.6);
  }
  return c;
}

struct Colour {
  std::uint8_t r, g, b;
  bool operator<(const Colour& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

std::vector<Colour> DrawPicture() {
  const int n = kPictureSize;
  std::vector<Colour> pixels;
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      Rgb sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgb s = Sample((px + (sx + 0.5) / kSamples) / n, (py + (sy + 0.5) / kSamples) / n);
          sum.r += s.r;
          sum.g += s.g;
          sum.b += s.b;
        }
      }
      const double k = 1.0 / (kSamples * kSamples);
      auto round = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
      pixels.push_back({round(sum.r * k), round(sum.g * k), round(sum.b * k)});
    }
  }
  return pixels;
}

// Median cut: the colours are split, box by box, along their widest channel
// until there are 256 boxes; each box gives its weighted mean.
std::vector<Colour> Palette(const std::vector<Colour>& pixels) {
  std::map<Colour, int> counts;
  for (const Colour& c : pixels) ++counts[c];
  struct Entry {
    Colour c;
    int count;
  };
  std::vector<Entry> all;
  for (const auto& [c, k] : counts) all.push_back({c, k});
  if (all.size() <= 256) {
    std::vector<Colour> exact;
    for (const Entry& e : all) exact.push_back(e.c);
    return exact;
  }
  using Box = std::vector<Entry>;
  std::vector<Box> boxes{all};
  auto channel = [](const Colour& c, int ch) { return ch == 0 ? c.r : ch == 1 ? c.g : c.b; };
  auto widest = [&](const Box& box, int& which) {
    int best = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (const Entry& e : box) {
        lo = std::min<int>(lo, channel(e.c, ch));
        hi = std::max<int>(hi, channel(e.c, ch));
      }
      if (hi - lo > best) {
        best = hi - lo;
        which = ch;
      }
    }
    return best;
  };
  while (boxes.size() < 256) {
    std::size_t pick = 0;
    long bestScore = -1;
    int pickChannel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].size() < 2) continue;
      int ch = 0;
      long weight = 0;
      for (const Entry& e : boxes[i]) weight += e.count;
      const long score = static_cast<long>(widest(boxes[i], ch)) * weight;
      if (score > bestScore) {
        bestScore = score;
        pick = i;
        pickChannel = ch;
      }
    }
    if (bestScore < 0) break;
    Box& box = boxes[pick];
    std::sort(box.begin(), box.end(), [&](const Entry& a, const Entry& b) {
      return channel(a.c, pickChannel) != channel(b.c, pickChannel)
                 ? channel(a.c, pickChannel) < channel(b.c, pickChannel)
                 : a.c < b.c;
    });
    long total = 0, half = 0;
    for (const Entry& e : box) total += e.count;
    std::size_t cut = 1;
    for (; cut < box.size(); ++cut) {
      half += box[cut - 1].count;
      if (half * 2 >= total) break;
    }
    cut = std::min(cut, box.size() - 1);  // both halves keep a colour
    Box upper(box.begin() + static_cast<long>(cut), box.end());
    box.resize(cut);
    boxes.push_back(std::move(upper));
  }
  std::vector<Colour> palette;
  for (const Box& box : boxes) {
    double r = 0, g = 0, b = 0, w = 0;
    for (const Entry& e : box) {
      r += e.c.r * double(e.count);
      g += e.c.g * double(e.count);
      b += e.c.b * double(e.count);
      w += e.count;
    }
    palette.push_back({static_cast<std::uint8_t>(std::lround(r / w)),
                       static_cast<std::uint8_t>(std::lround(g / w)),
                       static_cast<std::uint8_t>(std::lround(b / w))});
  }
  return palette;
}

Bytes BitmapFile(const std::vector<Colour>& pixels) {
  const int n = kPictureSize;
  const std::vector<Colour> palette = Palette(pixels);
  const std::uint32_t stride = (n + 3) / 4 * 4;
  const std::uint32_t offBits = 14 + 40 + 256 * 4, imageBytes = stride * n;
  Bytes out;
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  Put32(out, offBits + imageBytes);
  Put32(out, 0);
  Put32(out, offBits);
  // BITMAPINFOHEADER: a positive height stores the rows bottom-up
  Put32(out, 40);
  Put32(out, n);
  Put32(out, n);
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);  // uncompressed
  Put32(out, imageBytes);
  Put32(out, 3780);  // 96 pixels per inch
  Put32(out, 3780);
  Put32(out, 256);
  Put32(out, 0);
  for (std::size_t i = 0; i < 256; ++i) {
    const Colour c = i < palette.size() ? palette[i] : Colour{0, 0, 0};
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  auto nearest = [&](const Colour& c) {
    std::size_t best = 0;
    long bestDist = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const long dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
      const long dist = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (bestDist < 0 || dist < bestDist) {
        bestDist = dist;
        best = i;
      }
    }
    return static_cast<std::uint8_t>(best);
  };
  for (int y = n - 1; y >= 0; --y) {
    for (std::uint32_t x = 0; x < stride; ++x) {
      out.push_back(x < std::uint32_t(n) ? nearest(pixels[y * n + x]) : 0);
    }
  }
  return out;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("make_pictures: %s, %zu bytes\n", path.c_str(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const Bytes icon = IconFile(DrawIcon());
  const Bytes picture = BitmapFile(DrawPicture());
  if (icon.size() != 766 || picture.size() != 4214) {
    std::fprintf(stderr, "make_pictures: wrong sizes %zu and %zu\n", icon.size(), picture.size());
    return 1;
  }
  return Write(folder + "/program.ico", icon) && Write(folder + "/about.bmp", picture) ? 0 : 1;
}
