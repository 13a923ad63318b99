/*
 * Lowers one X11 window to just under another, and reads the screen's stacking order from two
 * replies: the root's children first, then the window manager's client list appended to them.
 * Built without XCB, the first does nothing and the second returns an empty list.
 */
#include "toolkit/qt/QtStacking.h"

#include <QWindow>
#include <cstdint>
#include <cstdlib>

#include "toolkit/qt/QtAtoms.h"
#include "toolkit/qt/QtX11.h"

namespace tk::qt {

void StackDirectlyBelow(QWidget* window, QWidget* above) {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = window && above ? X11Connection() : nullptr;
  QWindow* handle = c ? window->windowHandle() : nullptr;
  QWindow* aboveHandle = c ? above->windowHandle() : nullptr;
  if (!handle || !aboveHandle) return;
  // The values must follow the mask's bits from the lowest up: the sibling, then the stack mode.
  const std::uint32_t values[] = {static_cast<std::uint32_t>(aboveHandle->winId()), XCB_STACK_MODE_BELOW};
  xcb_configure_window(c, static_cast<xcb_window_t>(handle->winId()),
                       XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
#else
  (void)window;
  (void)above;
#endif
}

std::vector<WId> StackedBottomFirst() {
  std::vector<WId> stack;
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = X11Connection();
  if (!c || xcb_connection_has_error(c)) return stack;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return stack;
  // Asked together, answered in one wait; without a window manager the root
  // holds no list of its clients.
  const xcb_atom_t clients = AtomOf(c, OwnAtom::ClientStacking);
  const xcb_query_tree_cookie_t treeAsked = xcb_query_tree(c, screen->root);
  // Stays empty when the atom is missing; the early return below then keeps it from being waited
  // on.
  xcb_get_property_cookie_t listAsked{};
  if (clients != XCB_ATOM_NONE)
    listAsked = xcb_get_property(c, 0, screen->root, clients, XCB_ATOM_WINDOW, 0, 1 << 20);
  // The tree's children come bottom first, as the protocol has them.
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, treeAsked, nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    stack.assign(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
  }
  if (clients == XCB_ATOM_NONE) return stack;
  xcb_get_property_reply_t* list = xcb_get_property_reply(c, listAsked, nullptr);
  // A root without the property answers with type none and format 0, so nothing is appended.
  if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
    // The length is in bytes and an id takes four: 12 bytes give 3 windows.
    stack.insert(stack.end(), ids, ids + xcb_get_property_value_length(list) / 4);
  }
  // Also reached with a null reply, which free accepts.
  std::free(list);
#endif
  return stack;
}

}  // namespace tk::qt
