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

// Called with ShieldThePointer. From then on, while the application is
// terminated, no widget is told of the pointer entering or leaving it: for an
// entering Qt asks the X server where the pointer lies in the window, and the
// answer comes only once every window queued to go before it is down, so the
// program would stand idle there instead of freeing its notes meanwhile.
void IgnoreThePointer();

// Called with ShieldThePointer. Taking a top-level window off the screen costs
// the X server a walk past every other window on it; with ten thousand notes
// that is most of a second in all, and the program would wait on each write
// of the requests meanwhile. The connection's socket is given room for all of
// them, so the program frees its notes while the server takes their windows
// down.
void RoomForTheEndsRequests();

// Called last, before the connection closes: waits until the X server has
// taken every window down, so that none is left on the screen once the
// process is gone.
void WaitForTheEndsRequests();

}  // namespace tk::qt
