// The probe on the Win32 backend: input goes in through SendInput, as the
// window system would deliver it, and the loop runs until it has been handled.
#include "support/ToolkitProbe.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/EventLoop.h"
#include "toolkit/win32/Win32.h"

namespace probe {
namespace {

::HWND WindowOf(const tk::TControl& control) { return control.Impl().hwnd; }

void Pump() { tk::win32::TheLoop().ProcessMessages(); }

// Until the input sent so far has been taken from the queue and handled (at
// most two seconds: input for a window that went away may stay).
void PumpInput() {
  // Tick counts are subtracted unsigned, which stays right when the counter wraps: from 0xFFFFFFF0
  // to 0x10 is 32 ms.
  const DWORD start = GetTickCount();
  do {
    Pump();
    Sleep(1);
  } while (((GetQueueStatus(QS_INPUT) & 0xFFFF0000u) != 0 && GetTickCount() - start < 2000) || GetTickCount() - start < 30);
  Pump();
}

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

// Carries no position: the button acts wherever the pointer is, so MoveTo or SetCursorPos has to
// come first.
void MouseButton(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  Send(in);
}

void MoveTo(POINT p) {
  SetCursorPos(p.x, p.y);
  Pump();
}

void KeyEvent(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  Send(in);
}

void CharEvent(wchar_t c, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  // With KEYEVENTF_UNICODE the scan field holds the character itself and no virtual key is given,
  // so the result does not depend on the keyboard layout.
  in.ki.wScan = static_cast<WORD>(c);
  in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  Send(in);
}

WORD VirtualKey(Key key) {
  switch (key) {
    case Key::Enter: return VK_RETURN;
    case Key::Space: return VK_SPACE;
    case Key::Escape: return VK_ESCAPE;
    case Key::Tab: return VK_TAB;
    case Key::Undo: return 'Z';
  }
  return 0;
}

// Keys go to the window that has the focus: the control's window comes to the
// front first, keeping the focus it has inside.
void FrontWindowOf(const tk::TControl& control) {
  ::HWND top = GetAncestor(WindowOf(control), GA_ROOT);
  if (top && GetForegroundWindow() != top) {
    SetForegroundWindow(top);
    // Lets the activation and focus messages be handled before any key is sent.
    Pump();
  }
}

// The actions waiting for their timers, by timer id, since the id is all that LaterProc is given
// to find its action.
std::map<UINT_PTR, std::function<void()>>& LaterActions() {
  static std::map<UINT_PTR, std::function<void()>> actions;
  return actions;
}

void CALLBACK LaterProc(::HWND, UINT, UINT_PTR id, DWORD) {
  // Windows timers repeat. This one is stopped before the action runs, as an action that runs a
  // message loop would let it fire again.
  KillTimer(nullptr, id);
  auto it = LaterActions().find(id);
  if (it == LaterActions().end()) return;
  // Taken out of the map before the call: the action may call Later itself, and a new timer may
  // get the id just freed.
  std::function<void()> action = std::move(it->second);
  LaterActions().erase(it);
  action();
}

// What the control's window shows, as rows of 0x00BBGGRR, top row first.
bool Capture(const tk::TControl& control, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  ::HWND hwnd = WindowOf(control);
  if (!hwnd) return false;
  RECT r;
  // The outer rectangle, frame included, matches GetWindowDC, whose origin is the window's
  // top-left corner.
  GetWindowRect(hwnd, &r);
  width = r.right - r.left;
  height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return false;
  HDC window = GetWindowDC(hwnd);
  HDC memory = CreateCompatibleDC(window);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so row 0 is the top one. At 32 bits a pixel the
  // rows have no padding and can be read as one run.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool ok = BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY) != 0;
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  if (ok) {
    const auto* src = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint32_t bgra = src[i];  // 0xAARRGGBB in memory order B, G, R
      // Swaps red and blue and drops the top byte: 0x00112233 becomes 0x00332211.
      pixels[i] = ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
    }
  }
  // The bitmap must be out of the device context before it can be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, window);
  return ok;
}

// ---- A PNG writer: stored (uncompressed) deflate blocks are enough here ----

std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch. The final inversion is left to the caller, Chunk.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Highest byte first, as PNG wants its numbers: 0x0000010A goes out as 00 00 01 0A.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, while the checksum below covers the type and the data.
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// Builds the file in layers: the rows become raw bytes, these are wrapped as a zlib stream, and
// that goes into a single IDAT chunk. pixels must hold width * height values with red in the
// lowest byte, as Capture gives them.
std::vector<std::uint8_t> Png(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = pixels[static_cast<std::size_t>(y) * width + x];
      raw.push_back(static_cast<std::uint8_t>(c & 0xFF));
      raw.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
      raw.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
    }
  }
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  // The Adler-32 sum that ends a zlib stream, taken over the uncompressed bytes: for bytes 1 and
  // 2, a ends at 4 and b at 6, stored as 0x00060004.
  for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    // A stored block holds at most 65535 bytes, so 70000 bytes make blocks of 65535 and 4465, with
    // only the second marked as last. Empty data still gets one final block.
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n >= raw.size();
    z.push_back(last ? 1 : 0);
    // The length and then its complement, low byte first, unlike PNG's own numbers: 4465 (0x1171)
    // gives 71 11 8E EE.
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    if (last) break;
  }
  Put32(z, (b << 16) | a);
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace

void ProcessEvents(int ms) {
  const DWORD start = GetTickCount();
  do {
    Pump();
    if (ms > 0) Sleep(1);
  } while (static_cast<int>(GetTickCount() - start) < ms);
}

bool ProcessUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    Pump();
    Sleep(1);
  }
  return true;
}

void Later(int ms, std::function<void()> action) {
  // A timer without a window gets its id from Windows. Its callback runs only when this thread
  // dispatches messages, a modal loop's included, so storing the action after SetTimer is early
  // enough.
  const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(ms > 0 ? ms : 1), LaterProc);
  LaterActions()[id] = std::move(action);
}

void RightClick(tk::TControl& control, int x, int y) {
  const tk::TPoint at = ScreenPoint(control, x, y);
  MoveTo(POINT{at.X, at.Y});
  MouseButton(MOUSEEVENTF_RIGHTDOWN);
  MouseButton(MOUSEEVENTF_RIGHTUP);
  PumpInput();
}

tk::TPoint ScreenPoint(const tk::TControl& control, int x, int y) {
  POINT p{x, y};
  // The point counts from the client area, whereas LeftDrag and PixelAt count from the window's
  // outer corner.
  ClientToScreen(WindowOf(control), &p);
  return tk::TPoint{p.x, p.y};
}

void LeftDrag(tk::TForm& form, int x, int y, int dx, int dy) {
  RECT r;
  GetWindowRect(WindowOf(form), &r);
  const POINT start{r.left + x, r.top + y};
  MoveTo(start);
  // A press on the frame or the title bar starts the system's move and size
  // loop, which waits for what the hand does next: the moves and the release
  // come from another thread while this one runs that loop.
  std::thread hand([start, dx, dy] {
    // Gives the press below time to be sent and the system's loop time to start.
    Sleep(60);
    SetCursorPos(start.x + dx / 2, start.y + dy / 2);
    Sleep(30);
    SetCursorPos(start.x + dx, start.y + dy);
    Sleep(30);
    MouseButton(MOUSEEVENTF_LEFTUP);
  });
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  const DWORD begin = GetTickCount();
  // Longer than the 120 ms the hand sleeps in all, so its moves and release normally fall within
  // this loop even when no system loop starts.
  while (GetTickCount() - begin < 200) {
    Pump();
    Sleep(1);
  }
  // Joined before the last pump, so that the release has surely been sent by then.
  hand.join();
  PumpInput();
}

void PressKey(tk::TControl& control, Key key) {
  FrontWindowOf(control);
  const bool withControl = key == Key::Undo;
  // Control goes down before the key and up after it, so both key events fall while it is held.
  if (withControl) KeyEvent(VK_CONTROL, false);
  KeyEvent(VirtualKey(key), false);
  KeyEvent(VirtualKey(key), true);
  if (withControl) KeyEvent(VK_CONTROL, true);
  PumpInput();
}

void Type(tk::TControl& control, const std::string& text) {
  FrontWindowOf(control);
  // Text is meant for this very control, so it takes the focus, whereas PressKey leaves the focus
  // where it is.
  if (control.Impl().hwnd && GetFocus() != control.Impl().hwnd) ::SetFocus(control.Impl().hwnd);
  for (unsigned char c : text) {
    CharEvent(static_cast<wchar_t>(c), false);
    CharEvent(static_cast<wchar_t>(c), true);
  }
  PumpInput();
}

// GetActiveWindow knows only the calling thread's windows, so a window of another program in front
// makes this false.
bool IsActive(const tk::TForm& form) { return GetActiveWindow() == WindowOf(form); }

bool StaysOnTopNatively(const tk::TForm& form) {
  ::HWND hwnd = WindowOf(form);
  return hwnd && (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool SavePicture(const tk::TControl& control, const std::string& path) {
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  if (!Capture(control, w, h, pixels)) return false;
  const std::vector<std::uint8_t> png = Png(w, h, pixels);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A file that could not be opened fails the write too, so this one test covers both.
  return static_cast<bool>(out);
}

tk::TColor PixelAt(const tk::TControl& control, int x, int y) {
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  // Gives 0, the same value as a black pixel, when there is no picture or the point lies outside
  // it.
  if (!Capture(control, w, h, pixels) || x < 0 || y < 0 || x >= w || y >= h) return 0;
  // From the window's top-left corner, frame included, as it is drawn.
  return pixels[static_cast<std::size_t>(y) * w + x];
}

// The windows are given their font, and the editor its margins, by the program.
bool ChangeDesktop(Desktop) { return false; }
void RestoreDesktop() {}

}  // namespace probe
