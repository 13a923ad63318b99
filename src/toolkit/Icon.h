// An icon object: an image shared between copies, named by a handle that the
// shell record carries and the backends turn back into the image.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/Object.h"
#include "toolkit/Types.h"

namespace tk {

using ImageBytes = std::vector<std::uint8_t>;

class TIcon : public TObject {
 public:
  TIcon() = default;
  // After Assign both objects refer to the same image and give the same handle.
  void Assign(const TIcon& other) { image_ = other.image_; }
  // A new image, with a new handle; copies made before keep the old one.
  void LoadFromBytes(ImageBytes iconFile);
  bool Empty() const { return !image_; }
  HICON Handle() const;
  // The bytes of the image (a Windows icon file); empty when there is none.
  const ImageBytes& Bytes() const;

  // The image behind a handle, for as long as some icon object holds it.
  static std::shared_ptr<const ImageBytes> ImageOf(HICON handle);

 private:
  struct Image;
  std::shared_ptr<Image> image_;
};

}  // namespace tk
