// Arbitrary bytes as the store: the whole start-up load (options and notes,
// through the real register) and the shut-down save never crash, stay within
// what the file could hold, hand the notes the program's text, and the saved
// store loads back as the same notes: every note's characters are kept; the
// save after it writes what a save from the file would. A store that cannot
// be used is left byte for byte as it was.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/FakeStoreHost.h"
#include "store/IniDocument.h"
#include "store/StoreOps.h"
#include "store/StorePath.h"
#include "store/StoreRefusal.h"
#include "store/Utf8.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string g_root;

struct Loaded {
  fakes::FakeStoreHost host;
  bool complete = false;
  Loaded() {
    store::ReadOptions(host);
    host.showNotes = host.onStart;  // as the main window sets it
    complete = store::LoadAll(host);
  }
};

bool SameNotes(const fakes::FakeStoreHost& a, const fakes::FakeStoreHost& b) {
  const auto x = a.OldestFirst(), y = b.OldestFirst();
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i]->lines != y[i]->lines || x[i]->left != y[i]->left || x[i]->top != y[i]->top ||
        x[i]->width != y[i]->width || x[i]->height != y[i]->height)
      return false;
  }
  return a.onTop == b.onTop && a.onStart == b.onStart && a.showAllWhenAdd == b.showAllWhenAdd;
}

std::string ReadStore(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A RAM folder when there is one: every input is written and synced twice.
  std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/vimo-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) __builtin_trap();
  g_root = pattern;
  ::setenv("XDG_CONFIG_HOME", g_root.c_str(), 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  store::ForgetStoreRefusal();  // every input is a run of its own
  const std::string path = store::StorePath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t textSize = store::TIniDocument(bytes).TextSize();

  Loaded first;
  std::size_t made = 0;
  for (const fakes::FakeNote* note : first.host.OldestFirst()) made += 1 + note->lines.size();
  // Nothing is made that the file could not hold (or any store may make).
  Check(made <= std::max<std::size_t>(textSize, 16384));
  for (const fakes::FakeNote* note : first.host.OldestFirst())
    for (const std::string& line : note->lines) Check(store::text::IsValidUtf8(line));

  store::SaveAll(first.host);
  if (const store::TRefusal* refusal = store::StoreRefusal()) {
    // A store that cannot be used is never written; the run's notes go beside it.
    Check(first.host.OldestFirst().empty());
    Check(ReadStore(path) == bytes);
    Check(std::filesystem::exists(refusal->newFile));
    std::filesystem::remove(refusal->newFile);
    return 0;
  }
  // Loading then saving without changes keeps every note's characters.
  Loaded second;
  Check(second.complete);
  Check(SameNotes(first.host, second.host));
  // The next save takes up the document the first one kept: it writes what a
  // save from the file, parsed afresh, would.
  second.host.Add({"one note more"});
  store::TIniDocument fresh(ReadStore(path));
  store::SaveAllTo(fresh, second.host);
  store::SaveAll(second.host);
  Check(ReadStore(path) == fresh.Text());
  return 0;
}
