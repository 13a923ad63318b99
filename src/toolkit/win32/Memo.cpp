// TMemo on a multi-line EDIT control that wraps words at its right edge: its
// lines are the lines it displays (EM_GETLINECOUNT, EM_GETLINE).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Menus.h"
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/MemoDrop.h"
#include "toolkit/win32/WindowProcs.h"

namespace tk {
namespace {

// The EDIT control's part, with the flag that keeps the program's own
// changes of the text from raising OnChange.
struct MemoState : ControlImpl {
  using ControlImpl::ControlImpl;
  mutable bool programChange = false;
};

class ProgramChange {
 public:
  explicit ProgramChange(const ControlImpl& impl)
      : state_(static_cast<const MemoState&>(impl)) {
    state_.programChange = true;
  }
  ~ProgramChange() { state_.programChange = false; }
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;

 private:
  const MemoState& state_;
};

class MemoLines final : public TStrings {
 public:
  explicit MemoLines(const ControlImpl& impl) : impl_(impl) {}

  int Count() const override {
    ::HWND edit = impl_.hwnd;
    if (!edit) return 0;
    int count = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    // The empty line after a final line break is no line of the text.
    if (count > 0 && LineLength(count - 1) == 0) --count;
    return count;
  }

  std::string Get(int index) const override {
    if (index < 0 || index >= Count()) {
      throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    const int length = LineLength(index);
    // EM_GETLINE reads the buffer's size from its first word.
    std::vector<char> buffer(static_cast<std::size_t>(length) + sizeof(WORD) + 1, '\0');
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size() - 1);
    const ::LRESULT copied =
        SendMessageA(impl_.hwnd, EM_GETLINE, static_cast<::WPARAM>(index),
                     reinterpret_cast<::LPARAM>(buffer.data()));
    return std::string(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
  }

  void Add(const std::string& line) override {
    ::HWND edit = impl_.hwnd;
    if (!edit) return;
    const int end = GetWindowTextLengthA(edit);
    // A last line without its line break gets one first, so the new line
    // stands on a line of its own.
    std::string text;
    if (end > 0 && LineLength(static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0)) - 1) > 0) {
      text = "\r\n";
    }
    text += line;
    text += "\r\n";
    ProgramChange change(impl_);
    // The line goes in at the end; the caret, the selection and the view stay
    // where they were (a stored note shows its first lines, the caret at its start).
    ::DWORD selStart = 0, selEnd = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<::WPARAM>(&selStart), reinterpret_cast<::LPARAM>(&selEnd));
    const ::LRESULT firstInView = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageA(edit, WM_SETREDRAW, FALSE, 0);
    SendMessageA(edit, EM_SETSEL, static_cast<::WPARAM>(end), static_cast<::LPARAM>(end));
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<::LPARAM>(text.c_str()));
    SendMessageA(edit, EM_SETSEL, selStart, selEnd);
    const ::LRESULT scrolled = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageA(edit, EM_LINESCROLL, 0, firstInView - scrolled);
    SendMessageA(edit, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(edit, nullptr, TRUE);
  }

  void Clear() override {
    if (!impl_.hwnd) return;
    ProgramChange change(impl_);
    SetWindowTextA(impl_.hwnd, "");
  }

 private:
  int LineLength(int line) const {
    const ::LRESULT start = SendMessageA(impl_.hwnd, EM_LINEINDEX, static_cast<::WPARAM>(line), 0);
    if (start < 0) return 0;
    return static_cast<int>(SendMessageA(impl_.hwnd, EM_LINELENGTH, static_cast<::WPARAM>(start), 0));
  }

  const ControlImpl& impl_;
};

struct MemoImpl final : MemoState {
  explicit MemoImpl(TWinControl* parent)
      : MemoState(Kind::Memo, win32::ParentWindowOf(parent)), lines(*this) {
    SetColor(clWhite);
    // No WS_HSCROLL and no ES_AUTOHSCROLL: words wrap at the right edge. No
    // scroll bars, no border.
    Create("EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
           0, 0, 0, 97, 57, win32::ParentWindowOf(parent));
    // No length limit of its own.
    SendMessageA(hwnd, EM_SETLIMITTEXT, 0, 0);
    drop = std::make_unique<win32::MemoDrop>(hwnd);
  }

  bool Handle(UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result) override {
    switch (msg) {
      case WM_KEYDOWN:
        // Tab moves the focus on instead of typing a tab.
        if (wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
          const BOOL back = GetKeyState(VK_SHIFT) < 0;
          ::HWND next = GetNextDlgTabItem(GetAncestor(hwnd, GA_ROOT), hwnd, back);
          if (next && next != hwnd) ::SetFocus(next);
          result = 0;
          return true;
        }
        return false;
      case WM_CHAR:
        if (wParam == '\t' && GetKeyState(VK_CONTROL) >= 0) {
          result = 0;
          return true;
        }
        return false;
      case WM_CONTEXTMENU: {
        TPopupMenu* menu = control ? static_cast<TMemo*>(control)->PopupMenu() : nullptr;
        if (!menu) {
          // Only the control's own menu, never the editor's.
          result = 0;
          return true;
        }
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (lParam == -1) at = KeyboardMenuPoint();
        win32::Guarded([&] { menu->Popup(at.x, at.y); });
        result = 0;
        return true;
      }
      default:
        return false;
    }
  }

  // From the keyboard (Shift+F10, the menu key) the menu opens where the user
  // types: at the caret, half a line down; the control's centre without it.
  POINT KeyboardMenuPoint() const {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT at{client.right / 2, client.bottom / 2};
    POINT caret;
    if (GetFocus() == hwnd && GetCaretPos(&caret)) {
      TEXTMETRICA metrics{};
      HDC dc = GetDC(hwnd);
      HGDIOBJ old = SelectObject(dc, hfont);
      GetTextMetricsA(dc, &metrics);
      SelectObject(dc, old);
      ReleaseDC(hwnd, dc);
      at = {caret.x, caret.y + metrics.tmHeight / 2};
    }
    at.x = std::max(0L, std::min(at.x, client.right - 1));
    at.y = std::max(0L, std::min(at.y, client.bottom - 1));
    ClientToScreen(hwnd, &at);
    return at;
  }

  bool Notified(WORD code) override {
    if (code != EN_CHANGE || programChange || !control) return false;
    auto* memo = static_cast<TMemo*>(control);
    if (memo->OnChange) win32::Guarded([&] { Dispatch([&] { memo->OnChange(memo); }); });
    return true;
  }

  MemoLines lines;
  // Goes before the window does.
  std::unique_ptr<win32::MemoDrop> drop;
};

}  // namespace

TMemo::TMemo(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent, std::make_unique<MemoImpl>(parent)) {}

TMemo::~TMemo() = default;

TStrings& TMemo::Lines() { return static_cast<MemoImpl&>(Impl()).lines; }
const TStrings& TMemo::Lines() const { return static_cast<const MemoImpl&>(Impl()).lines; }

std::string TMemo::Text() const {
  ::HWND edit = Impl().hwnd;
  if (!edit) return {};
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  const int got = GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

void TMemo::SetPopupMenu(TPopupMenu* menu) { popup_ = menu; }

::IDropTarget* win32::DropTargetOf(const TMemo& memo) {
  const auto& impl = static_cast<const MemoImpl&>(memo.Impl());
  return impl.drop ? impl.drop->Target() : nullptr;
}

}  // namespace tk
