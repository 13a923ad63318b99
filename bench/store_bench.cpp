// The store's cost: a full save and a full load of 10 to 10,000 notes of 20
// lines of 40 characters, against one plain write-and-fsync of the same bytes;
// a save after every note changed, and one note of many lines; the memory a
// save keeps for the next once every note was deleted.
// The files go to $VIMO_BENCH_DIR, else $TMPDIR, else /var/tmp: put them on a
// real disk, since a RAM file system makes every fsync free.
//
//   build/release/bench/store_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "store/FakeStoreHost.h"
#include "store/FileSystem.h"
#include "store/StoreOps.h"
#include "notes/Tombstone.h"
#include "store/StorePath.h"

namespace {

constexpr int kLines = 20;
constexpr int kLineLength = 40;

std::string BenchFolder() { return bench::BenchFolder("vimo-bench"); }

// Each kind of store at its own place; XDG_CONFIG_HOME points there.
void UseStore(const std::string& name) {
  const std::string place = BenchFolder() + "/" + name;
  ::setenv("XDG_CONFIG_HOME", place.c_str(), 1);
}
void UseStoreFor(int notes) { UseStore(std::to_string(notes)); }

// `edit` marks a version of the text: two of them differ in one line of every note.
std::unique_ptr<fakes::FakeStoreHost> MakeNotes(int notes, int lineCount = kLines, int edit = 0) {
  auto host = std::make_unique<fakes::FakeStoreHost>();
  for (int n = 0; n < notes; ++n) {
    std::vector<std::string> lines;
    for (int i = 0; i < lineCount; ++i) {
      std::string line = "note " + std::to_string(n) + ", line " + std::to_string(i) + ": ";
      if (i == n % lineCount) line += "edit " + std::to_string(edit) + " ";
      line.resize(kLineLength, 'x');
      lines.push_back(line);
    }
    host->Add(lines, 21 + n % 300, 21 + n % 200, 122, 92).stamp = notes::NewStamp();
  }
  return host;
}

void SetPerNote(benchmark::State& state, int notes) {
  state.counters["per_note"] =
      benchmark::Counter(notes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(store::StorePath())));
}

void BM_FullSave(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  UseStoreFor(notes);
  auto host = MakeNotes(notes);
  store::SaveAll(*host);  // the shut-down rewrites the store of the run before
  for (auto _ : state) store::SaveAll(*host);
  SetPerNote(state, notes);
}

void BM_FullLoad(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  UseStoreFor(notes);
  store::SaveAll(*MakeNotes(notes));
  for (auto _ : state) {
    fakes::FakeStoreHost host;
    store::LoadAll(host);
    benchmark::DoNotOptimize(host.Head());
  }
  SetPerNote(state, notes);
}

std::string StoreBytes() {
  std::string bytes;
  FILE* in = std::fopen(store::StorePath().c_str(), "rb");
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  std::fclose(in);
  return bytes;
}

// A save after the user changed one line of every note: no note's keys can
// be passed over whole.
void BM_SaveEveryNoteChanged(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  UseStoreFor(notes);
  std::unique_ptr<fakes::FakeStoreHost> versions[] = {MakeNotes(notes, kLines, 0), MakeNotes(notes, kLines, 1)};
  store::SaveAll(*versions[1]);
  int next = 0;
  for (auto _ : state) {
    store::SaveAll(*versions[next]);
    next = 1 - next;
  }
  SetPerNote(state, notes);
}

// One note of many lines, saved after one of them changed and loaded.
void BM_LongNoteSave(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  UseStore("long-" + std::to_string(lines));
  std::unique_ptr<fakes::FakeStoreHost> versions[] = {MakeNotes(1, lines, 0), MakeNotes(1, lines, 1)};
  store::SaveAll(*versions[1]);
  int next = 0;
  for (auto _ : state) {
    store::SaveAll(*versions[next]);
    next = 1 - next;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(store::StorePath())));
}

void BM_LongNoteLoad(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  UseStore("long-" + std::to_string(lines));
  store::SaveAll(*MakeNotes(1, lines));
  for (auto _ : state) {
    fakes::FakeStoreHost host;
    store::LoadAll(host);
    benchmark::DoNotOptimize(host.Head());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(store::StorePath())));
}

// The floor: the same bytes written to one file and synced, nothing else.
void PlainWriteAndFsync(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) std::abort();
  ::close(fd);
}

void BM_PlainWriteAndFsync(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  UseStoreFor(notes);
  store::SaveAll(*MakeNotes(notes));
  const std::string bytes = StoreBytes();
  const std::string path = BenchFolder() + "/plain-" + std::to_string(notes);
  for (auto _ : state) PlainWriteAndFsync(path, bytes);
  SetPerNote(state, notes);
}

// A full save, the plain write of its bytes and the same bytes put in place
// the way a save does it (a new file synced, renamed over the old one, the
// folder synced), one after the other in every iteration, so that all three
// meet the same load on the machine; save_over_plain and replace_over_plain
// are the ratios of their total times.
void BM_SaveOverPlain(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int notes = static_cast<int>(state.range(0));
  UseStoreFor(notes);
  auto host = MakeNotes(notes);
  store::SaveAll(*host);
  const std::string bytes = StoreBytes();
  const std::string path = BenchFolder() + "/plain-" + std::to_string(notes);
  const std::string replaced = BenchFolder() + "/replaced-" + std::to_string(notes);
  double save = 0, plain = 0, replace = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    store::SaveAll(*host);
    const auto b = Clock::now();
    PlainWriteAndFsync(path, bytes);
    const auto c = Clock::now();
    if (!store::fs::ReplaceFile(replaced, bytes)) std::abort();
    const auto d = Clock::now();
    save += std::chrono::duration<double>(b - a).count();
    plain += std::chrono::duration<double>(c - b).count();
    replace += std::chrono::duration<double>(d - c).count();
    state.SetIterationTime(std::chrono::duration<double>(c - a).count());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["save_ms"] = 1e3 * save / iterations;
  state.counters["plain_ms"] = 1e3 * plain / iterations;
  state.counters["replace_ms"] = 1e3 * replace / iterations;
  state.counters["save_over_plain"] = save / plain;
  state.counters["replace_over_plain"] = replace / plain;
}

// The heap in use, by glibc's count.
std::size_t LiveHeap() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// What the save keeps for the next one after every note was deleted: notes
// of one line made in five batches, one save each, as the tray's saves come
// while a user makes them, then all deleted and saved. kept_kB is the heap
// that stays in use once the notes are gone, against the file's size.
void BM_KeptAfterDeleteAll(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  std::size_t kept = 0;
  for (auto _ : state) {
    // The document kept from before goes: a save elsewhere keeps a tiny one.
    UseStore("kept-none");
    store::SaveAll(fakes::FakeStoreHost());
    UseStore("kept-" + std::to_string(notes));
    std::filesystem::remove(store::StorePath());
    const std::size_t before = LiveHeap();
    {
      fakes::FakeStoreHost host;
      for (int made = 0; made < notes;) {
        const int batch = std::min(notes - made, std::max(1, notes / 5));
        for (int i = 0; i < batch; ++i, ++made) host.Add({"note " + std::to_string(made)}).stamp = notes::NewStamp();
        store::SaveAll(host);
      }
      for (fakes::FakeNote* note : host.OldestFirst()) note->caption = notes::kDeletedCaption;
      store::SaveAll(host);
    }
    kept = LiveHeap() - before;
  }
  state.counters["kept_kB"] = static_cast<double>(kept) / 1024;
  state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(store::StorePath())) / 1024;
}

BENCHMARK(BM_FullSave)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoad)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteAndFsync)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEveryNoteChanged)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongNoteSave)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongNoteLoad)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptAfterDeleteAll)->Arg(1000)->Arg(10000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverPlain)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
