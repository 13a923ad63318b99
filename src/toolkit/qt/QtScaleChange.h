// The desktop's scale changing while the program runs (a new Xft/DPI from the
// session's XSETTINGS daemon). Qt 6 then paints every window at the new scale,
// but leaves its native window at the size it had in the X server's pixels and
// its widget at the geometry it had in Qt's pixels: a note draws only its
// top-left corner, twice as large, and once moved or resized it has a size in
// the new scale that it would be stored with.
#pragma once
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

namespace tk::qt {

class ScaleFollower final : public QObject {
 public:
  // Follows every screen there is and every screen added later.
  explicit ScaleFollower(QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Each shown or once shown window on the screen keeps its place on the
  // screen and its size in Qt's pixels, so it grows or shrinks with the
  // scale; one docked into a tray keeps the size the tray gave it. A window
  // never shown has only its place in Qt's pixels, and stands there, scaled,
  // when it is shown. Called on a change of the screen's ratio, once Qt has
  // taken it in.
  void Rescale(QScreen* screen);
  // Draws the window whole at the new scale; a hidden one when it is shown.
  static void Repaint(QWidget* window);
  void Follow(QScreen* screen);
  void Check(QScreen* screen);

  std::vector<std::pair<QPointer<QScreen>, qreal>> ratios_;
};

}  // namespace tk::qt
