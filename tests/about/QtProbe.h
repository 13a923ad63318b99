// Test-only access to what the Qt backend puts on the screen: a control's
// widget, its pixels, and input sent to it as the window system would.
#pragma once
#include <QImage>
#include <QWidget>
#include <string>

#include "toolkit/Controls.h"

namespace about_tests {

QWidget* WidgetOf(const tk::TControl& control);

// The window as it is drawn now.
QImage Grab(const tk::TControl& control);
// Saves it as <artifacts folder>/<name>.png; returns the path.
std::string SaveScreenshot(const tk::TControl& control, const std::string& name);

// A press and release of one key at the widget that has the keyboard focus;
// false when no widget has it.
bool PressKeyAtFocus(int qtKey);
// A press and release of the left button in the middle of the widget.
void ClickLeft(QWidget* widget);

// Lets the loop handle what is pending (posted events, paints, timers due).
void Pump(int milliseconds = 0);

}  // namespace about_tests
