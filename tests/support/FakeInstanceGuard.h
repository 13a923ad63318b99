// A guard that answers Claim and Send from scripts and records every call;
// Deliver plays a later start's request as the system would hand it over.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/InstanceGuard.h"

namespace fakes {

struct FakeInstanceGuard : tk::IInstanceGuard {
  // The answers, in order; when a script runs out its last answer repeats.
  std::deque<bool> claims{true};
  std::deque<bool> sends{true};
  std::vector<std::string> calls;
  std::function<void(tk::TInstanceRequest)> listener;

  static std::string Name(tk::TInstanceRequest r) {
    return r == tk::TInstanceRequest::NewNote ? "NewNote" : "ShowAll";
  }
  static bool Next(std::deque<bool>& script) {
    const bool answer = script.front();
    if (script.size() > 1) script.pop_front();
    return answer;
  }

  bool Claim() override {
    calls.push_back("Claim");
    return Next(claims);
  }
  bool Send(tk::TInstanceRequest request) override {
    calls.push_back("Send " + Name(request));
    return Next(sends);
  }
  void Listen(std::function<void(tk::TInstanceRequest)> onRequest) override {
    calls.push_back("Listen");
    listener = std::move(onRequest);
  }
  void StopListening() override {
    calls.push_back("StopListening");
    listener = nullptr;
  }
  void Deliver(tk::TInstanceRequest request) {
    if (listener) listener(request);
  }
};

}  // namespace fakes
