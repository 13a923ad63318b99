// The worker thread, on either backend: jobs run off the loop's thread, one
// after another; a job handed over while another waits replaces it; Finish
// returns only once the running job has ended, so a save that is being
// written at the end is finished, never cut off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "toolkit/Worker.h"

namespace {

using namespace std::chrono_literals;

void WaitWhileBusy(const tk::TWorker& worker) {
  for (int i = 0; i < 5000 && worker.Busy(); ++i) std::this_thread::sleep_for(1ms);
}

TEST(WorkerTest, AJobRunsOffTheCallersThreadAndItsWritesAreSeenOnceItIsDone) {
  tk::TWorker worker;
  std::thread::id ranOn;
  int result = 0;
  worker.Post([&] {
    ranOn = std::this_thread::get_id();
    result = 42;
  });
  WaitWhileBusy(worker);
  ASSERT_FALSE(worker.Busy());
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(result, 42);
}

TEST(WorkerTest, AJobHandedOverWhileAnotherWaitsReplacesItAndNoneOverlap) {
  tk::TWorker worker;
  std::atomic<bool> release{false};
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::vector<int> ran;  // written by the worker only, read once it is idle
  auto job = [&](int id) {
    return [&, id] {
      if (running.fetch_add(1) != 0) ++overlaps;
      while (id == 1 && !release) std::this_thread::sleep_for(1ms);
      ran.push_back(id);
      running.fetch_sub(1);
    };
  };
  worker.Post(job(1));
  for (int i = 0; i < 2000 && running == 0; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(running, 1) << "the first job did not start";
  worker.Post(job(2));
  worker.Post(job(3));  // replaces 2, which never began
  EXPECT_TRUE(worker.Busy());
  release = true;
  WaitWhileBusy(worker);
  ASSERT_FALSE(worker.Busy());
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_EQ(overlaps, 0);
}

TEST(WorkerTest, FinishWaitsForTheRunningJobToEndAndDropsTheWaitingOne) {
  tk::TWorker worker;
  std::atomic<bool> started{false};
  bool firstEnded = false;
  bool secondRan = false;
  worker.Post([&] {
    started = true;
    std::this_thread::sleep_for(150ms);
    firstEnded = true;
  });
  for (int i = 0; i < 2000 && !started; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(started);
  worker.Post([&] { secondRan = true; });
  worker.Finish();
  EXPECT_TRUE(firstEnded) << "Finish returned while the job was still running";
  EXPECT_FALSE(worker.Busy());
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(secondRan);
}

TEST(WorkerTest, AJobThatThrowsLeavesTheWorkerWorking) {
  tk::TWorker worker;
  worker.Post([] { throw std::runtime_error("lost"); });
  WaitWhileBusy(worker);
  bool ran = false;
  worker.Post([&] { ran = true; });
  WaitWhileBusy(worker);
  EXPECT_TRUE(ran);
}

}  // namespace
