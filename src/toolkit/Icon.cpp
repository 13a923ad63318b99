/*
 * Numbers each loaded icon image and keeps a table from handle to bytes; an entry goes when the
 * last icon sharing its image does.
 */
#include "toolkit/Icon.h"

#include <map>

namespace tk {

struct TIcon::Image {
  HICON handle;
  std::shared_ptr<const ImageBytes> bytes;
  ~Image();
};

namespace {
// Weak, so that the table alone keeps no image alive.
std::map<HICON, std::weak_ptr<const ImageBytes>>& Registry() {
  static std::map<HICON, std::weak_ptr<const ImageBytes>> registry;
  return registry;
}
// Counts up from here; 0 stands for no image.
HICON nextHandle = 0x1000;
}  // namespace

TIcon::Image::~Image() { Registry().erase(handle); }

void TIcon::LoadFromBytes(ImageBytes iconFile) {
  auto image = std::make_shared<Image>();
  image->handle = nextHandle++;
  image->bytes = std::make_shared<const ImageBytes>(std::move(iconFile));
  Registry()[image->handle] = image->bytes;
  image_ = std::move(image);
}

HICON TIcon::Handle() const { return image_ ? image_->handle : 0; }

const ImageBytes& TIcon::Bytes() const {
  static const ImageBytes none;
  return image_ ? *image_->bytes : none;
}

// The pointer returned keeps the bytes alive even if the last icon lets go meanwhile.
std::shared_ptr<const ImageBytes> TIcon::ImageOf(HICON handle) {
  auto it = Registry().find(handle);
  return it == Registry().end() ? nullptr : it->second.lock();
}

}  // namespace tk
