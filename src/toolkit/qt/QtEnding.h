// What the X11 connection need not carry once the program is ending.
#pragma once
#include <QWidget>

namespace tk::qt {

// Called before a window is hidden while the program ends: it will not be
// shown again, so the X server is asked to send it no more events. Under a
// window manager, letting go of each hidden window changes a series of its
// properties, and with a thousand notes the connection could not close
// before Qt had read every one of those notices.
void StopEventsOfAnEndingWindow(QWidget* window);

// Called before the first window is taken off the screen at the end. After
// each window goes, the X server looks for the window under the pointer from
// the top of the stack down, past every window above the one it finds: with
// the pointer over the panel below ten thousand notes that is seconds in all.
// A window of the program's own, input-only and unseen, stands on top under
// the pointer until the connection closes, and the looking stops there.
void ShieldThePointer();

}  // namespace tk::qt
