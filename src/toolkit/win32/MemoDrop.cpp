/*
 * Accepts text dropped on an EDIT control by putting an OLE drop target behind its window.
 * DragEnter asks once whether the data holds text and keeps the answer in text_; DragOver replies
 * from that flag and the windows' enabled state, and DragLeave and Drop clear it. Drop fetches the
 * text, makes its line breaks CR LF, finds the character under the pointer and inserts there.
 * MemoDrop pairs registration with revocation and holds one reference to the target.
 */
#include "toolkit/win32/MemoDrop.h"

#include <string>
#include <string_view>

#include "toolkit/CodePages.h"

namespace tk::win32 {
namespace {

// OLE on the loop's thread, once; false when the thread has COM of another kind.
bool OleReady() {
  // S_FALSE, meaning the thread had OLE already, counts as success. The first answer is kept, so a
  // failure is not tried again.
  static const bool ready = SUCCEEDED(OleInitialize(nullptr));
  return ready;
}

FORMATETC Format(CLIPFORMAT format) { return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool HasText(::IDataObject* data) {
  FORMATETC wide = Format(CF_UNICODETEXT), ansi = Format(CF_TEXT);
  return data && (data->QueryGetData(&wide) == S_OK || data->QueryGetData(&ansi) == S_OK);
}

// The text up to its first NUL, in the program's code page.
bool TextOf(::IDataObject* data, std::string& text) {
  // Unicode comes first, since CF_TEXT may have lost characters; CF_TEXT is tried when fetching,
  // locking or converting fails.
  for (CLIPFORMAT format : {CLIPFORMAT(CF_UNICODETEXT), CLIPFORMAT(CF_TEXT)}) {
    FORMATETC wanted = Format(format);
    STGMEDIUM medium{};
    if (data->GetData(&wanted, &medium) != S_OK) continue;
    bool ok = false;
    if (const void* p = medium.tymed == TYMED_HGLOBAL ? GlobalLock(medium.hGlobal) : nullptr) {
      const std::size_t bytes = GlobalSize(medium.hGlobal);
      if (format == CF_UNICODETEXT) {
        // The block may be larger than the text, so the first NUL ends it; without one, find gives
        // npos and the whole block counts.
        std::wstring_view wide(static_cast<const wchar_t*>(p), bytes / sizeof(wchar_t));
        wide = wide.substr(0, wide.find(L'\0'));
        ok = codepages::FromWide(codepages::TCodePage::Ansi, false, wide, text);
      } else {
        std::string_view ansi(static_cast<const char*>(p), bytes);
        text = std::string(ansi.substr(0, ansi.find('\0')));
        ok = true;
      }
      GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    if (ok) return true;
  }
  return false;
}

// Line breaks as the control keeps them: CR LF, whatever the other program used.
std::string WithControlBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // CR LF is one break, so its LF is skipped; LF followed by CR makes two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// The character under a point of the screen. The control answers in 16 bits;
// the line's start gives the rest.
::WPARAM CharAt(::HWND edit, POINTL at) {
  POINT p{at.x, at.y};
  ScreenToClient(edit, &p);
  const ::LRESULT found = SendMessageA(edit, EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y));
  const ::LRESULT lineStart = SendMessageA(edit, EM_LINEINDEX, HIWORD(found), 0);
  if (lineStart < 0) return LOWORD(found);
  // With a line start of 65530 and a true index of 65540, the low word found is 4; 4 - 65530, cut
  // to 16 bits, is 10, and 65530 + 10 is 65540. This needs lines shorter than 65536 characters.
  return static_cast<::WPARAM>(lineStart + ((LOWORD(found) - (lineStart & 0xFFFF)) & 0xFFFF));
}

class DropTarget final : public ::IDropTarget {
 public:
  explicit DropTarget(::HWND edit) : edit_(edit) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
      *object = static_cast<::IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(::IDataObject* data, ::DWORD, POINTL, ::DWORD* effect) override {
    text_ = HasText(data);
    return Answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(::DWORD, POINTL, ::DWORD* effect) override { return Answer(effect); }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    text_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(::IDataObject* data, ::DWORD, POINTL at, ::DWORD* effect) override {
    text_ = HasText(data);
    std::string text;
    // Answer comes first: it rejects a null effect before *effect is read, and checks again that
    // the windows are enabled.
    if (Answer(effect) != S_OK || *effect == DROPEFFECT_NONE || !TextOf(data, text)) {
      if (effect) *effect = DROPEFFECT_NONE;
      text_ = false;
      return S_OK;
    }
    text_ = false;
    const ::WPARAM where = CharAt(edit_, at);
    const std::string inserted = WithControlBreaks(text);
    // As typed: the user's change, which Undo can take back.
    SendMessageA(edit_, EM_SETSEL, where, where);
    // No ProgramChange is set here, so the EN_CHANGE that follows may raise OnChange.
    SendMessageA(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<::LPARAM>(inserted.c_str()));
    return S_OK;
  }

 private:
  // Copied, never moved: the other program keeps its text.
  HRESULT Answer(::DWORD* effect) const {
    if (!effect) return E_INVALIDARG;
    // On entry *effect holds what the source allows; a source offering only a move gets
    // DROPEFFECT_NONE.
    const bool takes = text_ && IsWindowEnabled(edit_) && IsWindowEnabled(GetAncestor(edit_, GA_ROOT)) &&
                       (*effect & DROPEFFECT_COPY);
    *effect = takes ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }

  ::HWND edit_;
  ULONG references_ = 1;
  bool text_ = false;
};

}  // namespace

MemoDrop::MemoDrop(::HWND edit) : edit_(edit) {
  if (!edit || !OleReady()) return;
  target_ = new DropTarget(edit);
  registered_ = SUCCEEDED(RegisterDragDrop(edit, target_));
}

MemoDrop::~MemoDrop() {
  // Revoking makes OLE drop its reference; ours goes next, and the last Release deletes the
  // target.
  if (registered_) RevokeDragDrop(edit_);
  if (target_) target_->Release();
}

}  // namespace tk::win32
