// The guard of one store on Windows: a named mutex, which the system drops
// with the process that made it, and a message-only window found by its class
// and a title named after the store, to which a later start posts its request.
#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/InstanceGuard.h"
#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/Win32.h"

namespace {
// A cast to the API's HWND, taken outside namespace tk.
::HWND MessageOnlyParent() { return HWND_MESSAGE; }
}  // namespace

namespace tk {
namespace {

constexpr const char* kRequestClass = "VimoPinletRequests";
constexpr ::WPARAM kShowAll = 1;
constexpr ::WPARAM kNewNote = 2;

UINT RequestMessage() {
  static const UINT message = RegisterWindowMessageA("VimoPinletRequest");
  return message;
}

class Win32InstanceGuard final : public IInstanceGuard {
 public:
  explicit Win32InstanceGuard(const std::string& storeFolder) {
    // Windows paths are compared without regard to case or the separator.
    std::string folder = storeFolder;
    for (char& c : folder) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    name_ = "VimoPinlet-" + InstanceKey(folder);
  }

  ~Win32InstanceGuard() override {
    StopListening();
    if (mutex_) CloseHandle(mutex_);
  }

  bool Claim() override {
    if (mutex_) return true;
    // Local\: one program per store in each session of the user.
    ::HANDLE mutex = CreateMutexA(nullptr, FALSE, ("Local\\" + name_).c_str());
    if (!mutex) return true;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      // Not kept open: the name must go with the program that made it.
      CloseHandle(mutex);
      return false;
    }
    mutex_ = mutex;
    win32::RegisterClassOnce(kRequestClass, &RequestProc);
    window_ = CreateWindowExA(0, kRequestClass, name_.c_str(), 0, 0, 0, 0, 0, MessageOnlyParent(), nullptr,
                              win32::Instance(), nullptr);
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }

  bool Send(TInstanceRequest request) override {
    ::HWND window = FindWindowExA(MessageOnlyParent(), nullptr, kRequestClass, name_.c_str());
    if (!window) return false;
    return PostMessageA(window, RequestMessage(), request == TInstanceRequest::NewNote ? kNewNote : kShowAll, 0) != 0;
  }

  void Listen(std::function<void(TInstanceRequest)> onRequest) override {
    onRequest_ = std::move(onRequest);
    std::vector<TInstanceRequest> early = std::exchange(early_, {});
    for (TInstanceRequest request : early) Deliver(request);
  }

  void StopListening() override {
    onRequest_ = nullptr;
    early_.clear();
    if (window_) {
      SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
      window_ = nullptr;
    }
  }

 private:
  static ::LRESULT CALLBACK RequestProc(::HWND hwnd, UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
    if (msg != RequestMessage()) return DefWindowProcA(hwnd, msg, wParam, lParam);
    auto* self = reinterpret_cast<Win32InstanceGuard*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && (wParam == kShowAll || wParam == kNewNote))
      self->Deliver(wParam == kNewNote ? TInstanceRequest::NewNote : TInstanceRequest::ShowAll);
    return 0;
  }

  void Deliver(TInstanceRequest request) {
    if (!onRequest_) {
      early_.push_back(request);
      return;
    }
    const std::function<void(TInstanceRequest)> onRequest = onRequest_;
    win32::Guarded([&] { Dispatch([&] { onRequest(request); }); });
  }

  std::string name_;
  ::HANDLE mutex_ = nullptr;
  ::HWND window_ = nullptr;
  std::function<void(TInstanceRequest)> onRequest_;
  std::vector<TInstanceRequest> early_;
};

}  // namespace

std::unique_ptr<IInstanceGuard> CreateInstanceGuard(const std::string& storeFolder) {
  return std::make_unique<Win32InstanceGuard>(storeFolder);
}

}  // namespace tk
