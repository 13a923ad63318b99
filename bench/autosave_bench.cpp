// The part of a save while running that holds up the loop's thread: the copy
// of every live note (their displayed lines read from the real note windows on
// the Qt backend, offscreen) and its comparison with the last save, with one
// note changed since, as when the user types. The write and the fsync run on
// the worker and are not counted; the whole save, on the worker, is also
// measured. Notes of 20 lines of 40 characters, as in store_bench.
//
//   build/release/bench/autosave_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "app/AutoSave.h"
#include "notes/Register.h"
#include "notes/UFoglio.h"
#include "store/StoreHost.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"

namespace {

constexpr int kLines = 20;
constexpr int kLineLength = 40;

std::string BenchFolder() { return bench::BenchFolder("vimo-autosave-bench"); }

// The main window as the saver sees it, with real note windows, never shown.
class NotesHost : public store::IStoreHost {
 public:
  explicit NotesHost(int notes) {
    for (int n = 0; n < notes; ++n) {
      notes::AddNoteLink(head_, [] { return new notes::TTFoglio(nullptr); });
      notes::INote& note = *head_->Note;
      for (int i = 0; i < kLines; ++i) {
        std::string line = "note " + std::to_string(n) + ", line " + std::to_string(i) + ": ";
        line.resize(kLineLength, 'x');
        note.AddLine(line);
      }
      note.SetLeft(21 + n % 300);
      note.SetTop(21 + n % 200);
    }
  }
  ~NotesHost() override {
    notes::WalkOldestFirst(head_, [](notes::PNoteLink link) { delete link->Note; });
    notes::FreeLinks(head_);
  }
  notes::PNoteLink Head() const override { return head_; }
  void NewPost() override {}
  void Visualizza(notes::INote*) override {}
  bool ShowNotes() const override { return true; }
  bool OnTop() const override { return true; }
  bool OnStart() const override { return true; }
  bool ShowAllWhenAdd() const override { return true; }
  void SetOnTop(bool) override {}
  void SetOnStart(bool) override {}
  void SetShowAllWhenAdd(bool) override {}
  void ShowMessage(const std::string&) override {}

 private:
  notes::PNoteLink head_ = nullptr;
};

void WaitForTheDisk(app::TAutoSave& saver) {
  while (saver.Saving()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  saver.CollectOutcome();
}

void BM_SaveWhileRunning(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const std::string place = BenchFolder() + "/" + std::to_string(notes);
  ::setenv("XDG_CONFIG_HOME", place.c_str(), 1);
  NotesHost host(notes);
  app::TSaveSchedule::TMillis now = 0;
  app::TAutoSave saver(host, [&] { return now; });
  saver.Start();  // reads every note once, as the start-up does
  notes::INote& typedInto = *host.Head()->Note;
  std::vector<double> diskMs;
  for (auto _ : state) {
    state.PauseTiming();
    typedInto.AddLine("typed");
    saver.Changed();
    now += app::TSaveSchedule::kLatest;
    state.ResumeTiming();
    saver.SaveIfDue();  // the loop's thread: the copy, the comparison, the hand-over
    state.PauseTiming();
    const auto begun = std::chrono::steady_clock::now();
    WaitForTheDisk(saver);
    diskMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
    state.ResumeTiming();
  }
  if (saver.SavesBegun() != static_cast<int>(state.iterations())) state.SkipWithError("a save did not run");
  double total = 0;
  for (double ms : diskMs) total += ms;
  state.counters["worker_ms"] = diskMs.empty() ? 0 : total / static_cast<double>(diskMs.size());
}

BENCHMARK(BM_SaveWhileRunning)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  tk::TApplication application;
  tk::TBackend backend(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
