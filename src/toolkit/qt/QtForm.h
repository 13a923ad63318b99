// A form is a frameless top-level Qt::Tool window. For bsSizeToolWin the form
// draws its own thin title bar and frame, so that it looks and behaves the same
// under every window manager (some ignore the hint for a title bar without
// buttons); moving and resizing are asked of the window manager.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "toolkit/Forms.h"
#include "toolkit/qt/QtImpl.h"

namespace tk::qt {

// The look of bsSizeToolWin, in pixels: a frame on every side and a title bar
// below the top frame; the client area is what is left inside.
inline constexpr int kFrameWidth = 3;
inline constexpr int kTitleHeight = 14;
// How far from a corner along an edge the grip resizes both ways.
inline constexpr int kCornerGrip = 12;

class FormWidget;

}  // namespace tk::qt

namespace tk {

struct FormImpl : ControlImpl {
  FormImpl();
  ~FormImpl() override;

  qt::FormWidget* Window() const;
  QWidget* ClientWidget() override { return client; }
  void GeometryChanged() override {
    NotifyIfResized();
    NotifyIfMoved();
  }
  // The classic scheme under the form's own roles: its controls inherit it.
  void FillPalette(QPalette& palette) const override;

  TForm* Form() const { return static_cast<TForm*>(control); }
  // The window flags for the border and the style; re-shows a visible window.
  void ApplyWindowFlags();
  // Places the client area for the border.
  void Relayout();
  // Relayout, then OnResize when the window's or the client's size changed.
  void NotifyIfResized();
  // OnMove when the window's position changed.
  void NotifyIfMoved();
  // Gives the focus to the active control, or else the first tab stop.
  void FocusActiveControl();
  // Maps the window now, raised and to be activated at the end of the turn,
  // or else directly below `below`; the scheduler says when (QtShowScheduler.h).
  void ShowNow(QWidget* below = nullptr);

  QPointer<QWidget> client;
  TFormBorderStyle border = bsNone;
  TFormStyle style = fsNormal;
  TPosition position = poDesigned;
  bool shownOnce = false;
  // Where the window goes as it is being mapped: directly below this one.
  QPointer<QWidget> stackBelow;
  QSize lastWindow;
  QSize lastClient;
  QPoint lastPosition;
};

}  // namespace tk

namespace tk::qt {

class FormWidget final : public QWidget {
 public:
  explicit FormWidget(FormImpl* impl);
  FormImpl* impl;  // null once the form is being destroyed

  // Hides the window by giving its native window back to the X server, now:
  // it leaves the screen in one request, where a hiding first would send
  // three and write them out on their own.
  void HideByDestroying();

  enum class Zone { None, Title, Edge };
  // Where a point of the window lies; for an edge, which ones.
  Zone HitTest(QPoint pos, Qt::Edges* edges) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool Framed() const { return impl && impl->border == bsSizeToolWin; }
  void UpdateCursor(QPoint pos);
  // Where the window manager cannot move or resize (offscreen), the form does.
  enum class Drag { None, Move, Resize };
  Drag drag_ = Drag::None;
  Qt::Edges dragEdges_;
  QPoint pressGlobal_;
  QRect pressGeometry_;
};

}  // namespace tk::qt
