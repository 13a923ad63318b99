// The Windows guard of a store: the named mutex and the request window, two
// guards in this process standing for two starts.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/InstanceGuard.h"

namespace {

using tk::TInstanceRequest;

// Turns the loop until `done` or two seconds have passed.
template <class F>
bool PumpUntil(F done) {
  // The deadline uses the steady clock, so a change of the system time can neither shorten nor
  // stretch the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    tk::Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(InstanceGuardTest, TheFirstClaimHoldsTheStoreAndLaterStartsHandTheirRequestsToIt) {
  auto holder = tk::CreateInstanceGuard("C:\\windows");
  // Differs from the holder's path in case, slash direction and a trailing separator, so the
  // refused claim below shows that all three are evened out.
  auto later = tk::CreateInstanceGuard("c:/WINDOWS/");
  EXPECT_FALSE(later->Send(TInstanceRequest::ShowAll)) << "nobody holds the store yet";
  ASSERT_TRUE(holder->Claim());
  EXPECT_FALSE(later->Claim()) << "another spelling of the same folder";
  std::vector<TInstanceRequest> got;
  // Sent before the holder listens: kept for it.
  EXPECT_TRUE(later->Send(TInstanceRequest::NewNote));
  // Turning the loop before Listen lets the early request be dispatched while there is no
  // listener, so it has to be kept and not merely wait in the queue.
  tk::Application->ProcessMessages();
  holder->Listen([&](TInstanceRequest r) { got.push_back(r); });
  EXPECT_TRUE(later->Send(TInstanceRequest::ShowAll));
  EXPECT_TRUE(later->Send(TInstanceRequest::NewNote));
  // Three is the early request plus the two sent after Listen; the comparison below also checks
  // their order.
  EXPECT_TRUE(PumpUntil([&] { return got.size() == 3; }));
  const std::vector<TInstanceRequest> want = {TInstanceRequest::NewNote, TInstanceRequest::ShowAll,
                                              TInstanceRequest::NewNote};
  EXPECT_EQ(got, want);
  // The callback holds a reference to `got`, which is destroyed before `holder`, so listening ends
  // first.
  holder->StopListening();
}

TEST(InstanceGuardTest, AnotherStoreIsAnotherGuard) {
  auto a = tk::CreateInstanceGuard("C:\\windows");
  auto b = tk::CreateInstanceGuard("C:\\users\\other");
  // Both guards stay alive, so the second claim succeeds only if the folder tells them apart.
  EXPECT_TRUE(a->Claim());
  EXPECT_TRUE(b->Claim());
}

TEST(InstanceGuardTest, AfterStopListeningRequestsFailAndTheGuardGoesWithItsHolder) {
  auto holder = tk::CreateInstanceGuard("C:\\windows");
  ASSERT_TRUE(holder->Claim());
  holder->StopListening();
  auto later = tk::CreateInstanceGuard("C:\\windows");
  EXPECT_FALSE(later->Send(TInstanceRequest::ShowAll));
  EXPECT_FALSE(later->Claim()) << "still held until its holder ends";
  // A named mutex lasts until its last handle is closed, so a handle left by the refused claim
  // would outlive the holder.
  holder.reset();
  EXPECT_TRUE(later->Claim()) << "the refused claims kept nothing open";
}

}  // namespace
