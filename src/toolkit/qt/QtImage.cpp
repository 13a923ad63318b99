// TImage: a bitmap drawn at its size or stretched to the whole box.
#include <QImage>
#include <QPainter>

#include "toolkit/Exceptions.h"
#include "toolkit/qt/QtImpl.h"

namespace tk {
namespace {

// TImage's setters write these two fields and ask for a repaint; paintEvent reads them afresh, so
// a change shows at the next paint.
struct ImageImpl : ControlImpl {
  explicit ImageImpl(QWidget* parent);
  QImage picture;
  bool stretch = false;
};

class ImageWidget final : public QWidget {
 public:
  ImageWidget(QWidget* parent, ImageImpl* impl) : QWidget(parent), impl_(impl) {
    // Clicks go on to whatever lies beneath the image, and neither a click nor Tab gives it the
    // focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (impl_->picture.isNull()) return;
    QPainter p(this);
    // Stretching ignores the proportions, pixel for pixel as the bitmap has them.
    if (impl_->stretch)
      p.drawImage(rect(), impl_->picture);
    else
      p.drawImage(0, 0, impl_->picture);
  }

 private:
  ImageImpl* impl_;
};

// The base starts without a widget, since ImageWidget needs the address of this object.
ImageImpl::ImageImpl(QWidget* parent) : ControlImpl(nullptr) {
  widget = new ImageWidget(parent, this);
}

ImageImpl& Of(const TImage& image) { return static_cast<ImageImpl&>(image.Impl()); }

}  // namespace

TImage::TImage(TComponent* owner, TWinControl* parent)
    : TControl(owner, parent, std::make_unique<ImageImpl>(qt::ParentWidget(parent))) {}

void TImage::SetPicture(const ImageBytes& bitmapFile) {
  // Decoded into a local first: if the bytes are no bitmap, the exception leaves the earlier
  // picture in place. Empty bytes skip the decoding and give a null picture, for which paintEvent
  // draws nothing.
  QImage picture;
  if (!bitmapFile.empty()) {
    picture = QImage::fromData(bitmapFile.data(), static_cast<int>(bitmapFile.size()), "BMP");
    if (picture.isNull()) throw Exception("Bitmap image is not valid");
  }
  Of(*this).picture = picture;
  if (Impl().widget) Impl().widget->update();
}

void TImage::SetStretch(bool stretch) {
  Of(*this).stretch = stretch;
  if (Impl().widget) Impl().widget->update();
}

bool TImage::Stretch() const { return Of(*this).stretch; }

}  // namespace tk
