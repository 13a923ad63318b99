// The Qt side of a control, shared by the backend's sources only.
#pragma once
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "toolkit/Application.h"
#include "toolkit/Controls.h"

namespace tk {

// One per control: its widget and the settings the portable classes read back.
struct ControlImpl {
  explicit ControlImpl(QWidget* w);
  virtual ~ControlImpl();
  ControlImpl(const ControlImpl&) = delete;
  ControlImpl& operator=(const ControlImpl&) = delete;

  // The control's widget; null once Qt has deleted it with a parent widget.
  QPointer<QWidget> widget;
  // Null while the control is being destroyed: widget events then reach no handler.
  TControl* control = nullptr;
  TColor color = clBtnFace;
  TFont font;
  bool ownFont = false;  // otherwise the parent's font is used
  std::string text;

  // Where the control's children go (the client area of a form).
  virtual QWidget* ClientWidget() { return widget; }
  // The control's colour and font colour onto its widget.
  void ApplyColors();
  // The palette roles that are the control's own; the rest comes from the parent.
  virtual void FillPalette(QPalette& palette) const;
  // After the control's position or size was set.
  virtual void GeometryChanged() {}
};

}  // namespace tk

namespace tk::qt {

QString ToQt(const std::string& text);  // the program's strings are UTF-8
std::string FromQt(const QString& text);
// Fixed colours as they are; system colours from the classic scheme the
// program's windows are drawn in, whatever the desktop's palette.
QColor ToQColor(TColor color);
// That scheme as a palette with every role set, for a form and its controls.
QPalette ClassicPalette();
// "MS Sans Serif" and the like come back as their substitutes.
QFont ToQFont(const TFont& font);
// The parent widget for a control made with `parent` (its client area).
QWidget* ParentWidget(TWinControl* parent);

// Runs an event handler from a Qt event or signal: through the error box as the
// loop does; nothing may leave into Qt, so what is left is written to stderr.
void Guarded(const std::function<void()>& handler);

}  // namespace tk::qt
