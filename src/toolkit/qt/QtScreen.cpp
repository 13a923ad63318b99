/*
 * Answers questions about the displays from Qt's current screens, and orders forms by matching
 * their native window ids against the X stacking list. Nothing is cached, so each call sees the
 * present state.
 */
#include "toolkit/qt/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "toolkit/Forms.h"
#include "toolkit/qt/QtImpl.h"
#include "toolkit/qt/QtStacking.h"

namespace tk::qt {

int QtScreen::Width() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int QtScreen::Height() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

std::vector<TRect> QtScreen::Displays() {
  std::vector<TRect> displays;
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    // The right and bottom edges lie one past the last pixel: a display 1920 wide at 0 gives 1920,
    // where QRect::right() would give 1919.
    const TRect r{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    if (s == primary)
      displays.insert(displays.begin(), r);
    else
      displays.push_back(r);
  }
  return displays;
}

std::vector<TForm*> QtScreen::BottomFirst(const std::vector<TForm*>& forms) {
  const std::vector<WId> stack = StackedBottomFirst();
  // With no stacking known, the caller's order stands.
  if (stack.empty()) return forms;
  std::unordered_map<WId, std::ptrdiff_t> place;
  place.reserve(stack.size());
  for (std::size_t i = 0; i < stack.size(); ++i) place.emplace(stack[i], static_cast<std::ptrdiff_t>(i));
  // Off the screen (hidden, iconified, not yet mapped or unknown): -1.
  std::vector<std::pair<std::ptrdiff_t, TForm*>> placed;
  placed.reserve(forms.size());
  for (TForm* form : forms) {
    const QWidget* w = form ? form->Impl().widget.data() : nullptr;
    std::ptrdiff_t at = -1;
    if (w && w->isVisible() && !w->isMinimized()) {
      // Unlike winId(), internalWinId() does not create a native window as a side effect.
      const auto found = place.find(w->internalWinId());
      if (found != place.end()) at = found->second;
    }
    placed.emplace_back(at, form);
  }
  // Stable, so forms at -1 come first in the order given. With A at 0, C at 1 and H hidden, {C, H,
  // A} becomes {H, A, C}.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TForm*> out;
  out.reserve(placed.size());
  for (const auto& p : placed) out.push_back(p.second);
  return out;
}

}  // namespace tk::qt
