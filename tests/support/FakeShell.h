// A notification area that records every request with a copy of its record.
#pragma once
#include <string>
#include <vector>

#include "toolkit/Platform.h"

namespace fakes {

struct FakeShell : tk::IShell {
  struct Request {
    tk::DWORD message;
    tk::NOTIFYICONDATAA data;
  };
  std::vector<Request> requests;
  tk::BOOL addResult = 1;  // what NIM_ADD answers; 0 refuses the icon
  // Shared with other fakes to see the order of calls ("shell:add", ...).
  std::vector<std::string>* journal = nullptr;

  struct MenuGiven {
    tk::HWND window;
    tk::UINT id;
    tk::TPopupMenu* menu;
  };
  std::vector<MenuGiven> menus;  // every SetIconMenu, in order

  void SetIconMenu(tk::HWND window, tk::UINT id, tk::TPopupMenu* menu) override {
    menus.push_back({window, id, menu});
    if (journal) journal->push_back("shell:menu");
  }

  tk::BOOL NotifyIcon(tk::DWORD message, const tk::NOTIFYICONDATAA& data) override {
    requests.push_back({message, data});
    if (journal) journal->push_back(Name(message));
    return message == tk::NIM_ADD ? addResult : 1;
  }

  // The requests of one kind, in order.
  std::vector<Request> Of(tk::DWORD message) const {
    std::vector<Request> out;
    for (const Request& r : requests) {
      if (r.message == message) out.push_back(r);
    }
    return out;
  }
  const Request& Last() const { return requests.back(); }

  static std::string Name(tk::DWORD message) {
    switch (message) {
      case tk::NIM_ADD: return "shell:add";
      case tk::NIM_MODIFY: return "shell:modify";
      case tk::NIM_DELETE: return "shell:delete";
      default: return "shell:" + std::to_string(message);
    }
  }
};

}  // namespace fakes
