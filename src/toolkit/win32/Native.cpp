/*
 * Keeps the backend's shared native resources. The hidden owner window is made on demand, and its
 * procedure hands Explorer's restart and the session's end to the registered listeners. Icon file
 * bytes become native icons in a cache that follows the life of their images, and toolkit colours
 * and fonts are turned into GDI's. The owner handle, the listeners and the cache are process-wide
 * and have no lock, so callers must not use them from several threads at once.
 */
#include "toolkit/win32/Native.h"

#include <malloc.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/Exceptions.h"
#include "toolkit/Icon.h"
#include "toolkit/win32/KeptException.h"

namespace tk::win32 {
namespace {

constexpr const char* kOwnerClass = "VimoOwnerWindow";
::HWND gOwner = nullptr;

std::vector<std::pair<int, BroadcastListener>>& Listeners() {
  static std::vector<std::pair<int, BroadcastListener>> listeners;
  return listeners;
}

void Broadcast(UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  // A copy: a listener may add or remove listeners.
  auto listeners = Listeners();
  // Because of the copy, a listener removed during the round is still called in it, and one added
  // waits for the next broadcast.
  for (auto& [id, listener] : listeners) {
    // Guarded one by one, so a listener that throws does not keep the message from those after it.
    Guarded([&] { listener(msg, wParam, lParam); });
  }
}

::LRESULT CALLBACK OwnerProc(::HWND hwnd, UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  if (msg == TaskbarCreatedMessage() || msg == WM_ENDSESSION) {
    Broadcast(msg, wParam, lParam);
    return 0;
  }
  if (msg == WM_CLOSE) return 0;  // only DestroyOwnerWindow ends it
  if (msg == kGiveBackMemoryMessage) {
    _heapmin();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The image of one entry of an icon file: width, height, bytes.
struct IconImage {
  int width = 0;
  int height = 0;
  const BYTE* bits = nullptr;
  ::DWORD size = 0;
};

// Low byte first: the bytes 0x20, 0x01 give 0x0120, which is 288. Reading by bytes needs no
// alignment.
std::uint16_t Read16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Read32(const BYTE* p) {
  return static_cast<std::uint32_t>(Read16(p)) | (static_cast<std::uint32_t>(Read16(p + 2)) << 16);
}

// Picks the 32 x 32 image of an icon file, else its first; false when the
// bytes are no icon file.
bool PickIconImage(const ImageBytes& file, IconImage& out) {
  if (file.size() < 6 || Read16(&file[0]) != 0 || Read16(&file[2]) != 1) return false;
  const std::size_t count = Read16(&file[4]);
  bool found = false;
  for (std::size_t i = 0; i < count; ++i) {
    // The 16-byte entries follow a 6-byte header, so the third one starts at 6 + 32 = 38.
    const std::size_t entry = 6 + 16 * i;
    // A directory cut short ends the search, but an image already found still counts.
    if (entry + 16 > file.size()) return found;
    const BYTE* e = &file[entry];
    // A byte cannot hold 256, so the format writes it as 0.
    const int w = e[0] ? e[0] : 256;
    const int h = e[1] ? e[1] : 256;
    const std::uint32_t size = Read32(e + 8);
    const std::uint32_t offset = Read32(e + 12);
    // The offset is checked first so that the subtraction cannot wrap. In a file of 1000 bytes,
    // offset 900 with size 200 is skipped, as only 100 bytes are left.
    if (offset > file.size() || size > file.size() - offset || size == 0) continue;
    // Sizes 16, 48, 32 end with 32; sizes 16, 48 end with 16, the first usable one.
    if (!found || (w == 32 && h == 32)) {
      // Points into the file's bytes, so the caller must hold the image while it uses the result.
      out = {w, h, &file[offset], size};
      found = true;
      if (w == 32 && h == 32) break;
    }
  }
  return found;
}

struct CachedIcon {
  // Weak, so the cache does not keep an image alive; its expiry tells NativeIcon to destroy the
  // icon.
  std::weak_ptr<const ImageBytes> image;
  ::HICON icon;
};
std::map<tk::HICON, CachedIcon>& IconCache() {
  static std::map<tk::HICON, CachedIcon> cache;
  return cache;
}

}  // namespace

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// The first registration of a name wins: a later call with another procedure or icon changes
// nothing.
void RegisterClassOnce(const char* name, WNDPROC proc, ::HICON icon) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExA(Instance(), name, &existing)) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hIcon = icon;
  wc.lpszClassName = name;
  if (!RegisterClassExA(&wc)) throw EOutOfResources(std::string("Cannot register window class ") + name);
}

::HWND OwnerWindow() {
  // A handle whose window has been destroyed elsewhere is replaced by a new window.
  if (gOwner && IsWindow(gOwner)) return gOwner;
  RegisterClassOnce(kOwnerClass, OwnerProc);
  gOwner = CreateWindowExA(WS_EX_TOOLWINDOW, kOwnerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, Instance(), nullptr);
  if (!gOwner) throw EOutOfResources("Cannot create the owner window");
  return gOwner;
}

namespace {
BOOL CALLBACK FindOwned(::HWND w, ::LPARAM found) {
  if (GetWindow(w, GW_OWNER) != gOwner) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}
}  // namespace

void DestroyOwnerWindow() {
  if (!gOwner) return;
  // Owned windows go with their owner: while one is left, keep it.
  bool ownsOne = false;
  // Only the calling thread's windows are looked at, so call this on the thread that made the
  // owner window. When one is still owned, gOwner stays set and a later call can try again.
  EnumThreadWindows(GetCurrentThreadId(), FindOwned, reinterpret_cast<::LPARAM>(&ownsOne));
  if (ownsOne) return;
  DestroyWindow(gOwner);
  gOwner = nullptr;
}

int AddBroadcastListener(BroadcastListener listener) {
  // Ids count up from 1 and are not handed out again after a removal, so a stale id does not
  // remove a newer listener.
  static int nextId = 1;
  Listeners().emplace_back(nextId, std::move(listener));
  return nextId++;
}

void RemoveBroadcastListener(int id) {
  auto& l = Listeners();
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->first == id) {
      l.erase(it);
      return;
    }
  }
}

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

::HICON NativeIcon(tk::HICON handle) {
  // The sweep runs before the lookup and even for handle 0, so an expired entry is not returned.
  // The icons belong to the cache: callers must not destroy them.
  auto& cache = IconCache();
  // Icons whose image is gone are released.
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second.image.expired()) {
      DestroyIcon(it->second.icon);
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
  if (handle == 0) return nullptr;
  auto found = cache.find(handle);
  if (found != cache.end()) return found->second.icon;

  std::shared_ptr<const ImageBytes> image = TIcon::ImageOf(handle);
  if (!image) return nullptr;
  IconImage picked;
  // Failures are not cached; the next call for this handle tries again.
  if (!PickIconImage(*image, picked)) return nullptr;
  // CreateIconFromResourceEx wants a writable buffer on some systems.
  std::vector<BYTE> bits(picked.bits, picked.bits + picked.size);
  ::HICON icon = CreateIconFromResourceEx(bits.data(), picked.size, TRUE, 0x00030000,
                                          picked.width, picked.height, LR_DEFAULTCOLOR);
  if (!icon) return nullptr;
  cache[handle] = {image, icon};
  return icon;
}

COLORREF ColorRef(TColor color) {
  // For a system colour the low byte is the index GetSysColor takes, so the result follows the
  // user's current colours.
  if (color & clSystemColor) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

::HFONT CreateNativeFont(const TFont& font) {
  LOGFONTA lf{};
  lf.lfHeight = font.Height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // At most LF_FACESIZE - 1 bytes are copied into the zeroed struct, so a longer name is cut and
  // still ends in NUL.
  std::strncpy(lf.lfFaceName, font.Name.c_str(), LF_FACESIZE - 1);
  // The caller owns the font and frees it with DeleteObject.
  return CreateFontIndirectA(&lf);
}

}  // namespace tk::win32
