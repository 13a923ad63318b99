// TImage: a window of the class VimoImage that draws a device-independent
// bitmap file, stretched over the whole box or at its own size.
#include <cstring>

#include "toolkit/Controls.h"
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/WindowProcs.h"

namespace tk {
namespace {

// Keeps the bitmap file's bytes and decodes them anew at each paint. The setters only store a
// value and invalidate the window; the drawing follows with WM_PAINT.
struct ImageImpl final : ControlImpl {
  explicit ImageImpl(TWinControl* parent)
      : ControlImpl(Kind::Image, win32::ParentWindowOf(parent)) {
    Create(win32::kImageClass, WS_CHILD | WS_VISIBLE, 0, 0, 0, 105, 105,
           win32::ParentWindowOf(parent));
  }

  // The bitmap's header and pixels inside the file; false for anything else.
  bool Parts(const BITMAPINFO*& info, const void*& bits) const {
    // An empty picture stops here, so nothing is drawn for it.
    if (picture.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
    BITMAPFILEHEADER file;
    std::memcpy(&file, picture.data(), sizeof file);
    if (file.bfType != 0x4D42 || file.bfOffBits >= picture.size()) return false;
    info = reinterpret_cast<const BITMAPINFO*>(picture.data() + sizeof(BITMAPFILEHEADER));
    // A smaller header is the older core format, whose fields are laid out differently.
    if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
    // Both results point into `picture` and hold only until it is replaced.
    bits = picture.data() + file.bfOffBits;
    return true;
  }

  bool Handle(UINT msg, ::WPARAM wParam, ::LPARAM, ::LRESULT& result) override {
    switch (msg) {
      case WM_ERASEBKGND: {
        // Whatever the picture leaves free shows the parent's background.
        ControlImpl* parent = ControlImpl::Of(GetParent(hwnd));
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, parent ? parent->brush : brush);
        result = 1;
        return true;
      }
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // Begun and ended even without a picture: this validates the window, or WM_PAINT would
        // keep coming.
        HDC dc = BeginPaint(hwnd, &ps);
        const BITMAPINFO* info = nullptr;
        const void* bits = nullptr;
        if (Parts(info, bits)) {
          const int w = info->bmiHeader.biWidth;
          // A negative height marks rows stored top down; -32 gives an extent of 32.
          const int h = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight
                                                     : info->bmiHeader.biHeight;
          RECT r;
          GetClientRect(hwnd, &r);
          SetStretchBltMode(dc, COLORONCOLOR);
          // With a 32x32 picture in a 105x105 box, stretching fills the box; otherwise 32x32
          // pixels are drawn from the top left corner.
          StretchDIBits(dc, 0, 0, stretch ? r.right : w, stretch ? r.bottom : h, 0, 0, w, h, bits,
                        info, DIB_RGB_COLORS, SRCCOPY);
        }
        EndPaint(hwnd, &ps);
        result = 0;
        return true;
      }
      case WM_SIZE:
        // A stretched picture depends on the whole box, so a newly uncovered strip is not enough.
        InvalidateRect(hwnd, nullptr, TRUE);
        return false;
      default:
        return false;
    }
  }

  ImageBytes picture;
  bool stretch = false;
};

// The cast holds because TImage's constructor always makes an ImageImpl.
ImageImpl& ImplOf(const TImage& image) { return static_cast<ImageImpl&>(image.Impl()); }

}  // namespace

TImage::TImage(TComponent* owner, TWinControl* parent)
    : TControl(owner, parent, std::make_unique<ImageImpl>(parent)) {}

void TImage::SetPicture(const ImageBytes& bitmapFile) {
  ImageImpl& impl = ImplOf(*this);
  // Not checked here: bytes that Parts refuses leave just the background.
  impl.picture = bitmapFile;
  if (impl.hwnd) InvalidateRect(impl.hwnd, nullptr, TRUE);
}

void TImage::SetStretch(bool stretch) {
  ImageImpl& impl = ImplOf(*this);
  impl.stretch = stretch;
  // Erasing matters when stretching is turned off, as the smaller picture no longer covers the old
  // one.
  if (impl.hwnd) InvalidateRect(impl.hwnd, nullptr, TRUE);
}

bool TImage::Stretch() const { return ImplOf(*this).stretch; }

}  // namespace tk
