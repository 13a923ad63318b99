// The two stores a killed save is judged by: the one on disk before the save
// (a thousand "old" notes) and the one the save writes (as many "new" notes).
#pragma once
#include <string>
#include <vector>

#include "store/FakeStoreHost.h"
#include "store/IniDocument.h"
#include "store/StoreOps.h"
#include "store/TempStore.h"

namespace fakes {

constexpr int kKilledSaveNotes = 1000;

inline void AddKilledSaveNotes(FakeStoreHost& host, const std::string& tag) {
  for (int n = 0; n < kKilledSaveNotes; ++n) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) {
      std::string line = tag + " note " + std::to_string(n) + " line " + std::to_string(i) + " ";
      line.resize(40, '.');
      lines.push_back(line);
    }
    host.Add(lines, n % 500, n % 400, 122, 92);
  }
}

// Writes the previous store into the folder; `next` is what the save under
// test is given, `after` the bytes it must leave.
struct KilledSaveStores {
  FakeStoreHost previous, next;
  std::string before, after;

  explicit KilledSaveStores(const TempStore& dir) {
    AddKilledSaveNotes(previous, "old");
    AddKilledSaveNotes(next, "new");
    store::SaveAll(previous);
    before = dir.Read();
    store::TIniDocument document(before);
    store::SaveAllTo(document, next);
    after = document.Text();
  }
};

}  // namespace fakes
