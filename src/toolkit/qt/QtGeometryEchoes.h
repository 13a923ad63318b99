// Notices of a window's geometry that tell Qt nothing new.
#pragma once
#include <QWidget>

namespace tk::qt {

// Called before a window is shown, with the geometry Qt gave it. For every
// notice of a change of a top-level window's stacking or geometry, Qt asks
// the X server where the window is, and then, under no window manager, three
// more questions for the frame around it: seven round trips a note for the
// stacking of a showing and the confirmation of its place. A notice that
// says again the geometry the window had in the notice before (a change of
// stacking alone) is dropped before Qt sees it; one after the window changed
// parent (a window manager framed it) always reaches Qt.
void DropRepeatedGeometryNotices(QWidget* window);

}  // namespace tk::qt
