// The code-page conversions on the system's own functions.
#include "toolkit/CodePages.h"

#include "toolkit/win32/Win32.h"

namespace tk::codepages {
namespace {
UINT Native(TCodePage page) { return page == TCodePage::Utf8 ? CP_UTF8 : CP_ACP; }
}  // namespace

bool ToWide(TCodePage page, bool strict, std::string_view in, std::wstring& out) {
  out.clear();
  // The system call treats a length of 0 as an error, so empty text is answered here as a success.
  if (in.empty()) return true;
  const ::DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int size = static_cast<int>(in.size());
  // A first call without a buffer only counts: the three UTF-8 bytes E2 82 AC give 1 unit. The
  // length is passed, so no terminator is needed or counted.
  const int units = MultiByteToWideChar(Native(page), flags, in.data(), size, nullptr, 0);
  if (units <= 0) return false;
  out.resize(static_cast<std::size_t>(units));
  return MultiByteToWideChar(Native(page), flags, in.data(), size, out.data(), units) == units;
}

bool FromWide(TCodePage page, bool strict, std::wstring_view in, std::string& out) {
  out.clear();
  if (in.empty()) return true;
  const ::DWORD flags = strict ? WC_ERR_INVALID_CHARS : 0;
  const int size = static_cast<int>(in.size());
  // Counted first as in ToWide: the single unit 20AC needs 3 bytes in UTF-8. A count of 0 means
  // failure and leaves out empty.
  const int bytes =
      WideCharToMultiByte(Native(page), flags, in.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  out.resize(static_cast<std::size_t>(bytes));
  return WideCharToMultiByte(Native(page), flags, in.data(), size, out.data(), bytes, nullptr,
                             nullptr) == bytes;
}

}  // namespace tk::codepages
