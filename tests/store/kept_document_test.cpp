#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "notes/Note.h"
#include "notes/Tombstone.h"
#include "store/FakeStoreHost.h"
#include "store/KeptDocument.h"

using fakes::FakeStoreHost;

namespace {

// Brings the live notes to `count`: new notes of one line each, or the oldest
// ones deleted, as the tray does.
void MakeLive(FakeStoreHost& host, int count) {
  std::vector<fakes::FakeNote*> live;
  for (fakes::FakeNote* note : host.OldestFirst())
    if (!notes::IsTombstone(*note)) live.push_back(note);
  for (int i = 0; i + count < static_cast<int>(live.size()); ++i) live[static_cast<std::size_t>(i)]->caption = notes::kDeletedCaption;
  for (int i = static_cast<int>(live.size()); i < count; ++i) host.Add({"note " + std::to_string(i)}).stamp = notes::NewStamp();
}

// A save into the kept document, as SaveAll makes it without the file.
void SaveAndKeep(store::TKeptDocument& kept, const FakeStoreHost& host) {
  store::TSaved saved = kept.Take("vimo.ini");
  if (!saved.document) saved.document = std::make_unique<store::TIniDocument>();
  store::SaveAllTo(*saved.document, host, saved.stamps);
  kept.Keep("vimo.ini", std::move(saved));
}

// Notes made one per save leave their sections' records behind in the kept
// document. Once many of the sections that saves wrote are stale, the
// document kept is a fresh parse of its text, which holds nothing that writes
// added; counted from the most notes since the last parse, a few deleted
// notes never cost one.
TEST(KeptDocument, AfterManyNotesWereDeletedItIsAFreshParseOfItsText) {
  struct Case {
    const char* what;
    int made;                 // one per save
    std::vector<int> counts;  // the live notes at each save after that
    std::vector<bool> fresh;  // whether that save leaves a fresh parse
  };
  const Case cases[] = {
      {"all of many deleted", 100, {0}, {true}},
      {"all of 32 deleted", 32, {0}, {true}},
      {"all of 31 deleted", 31, {0}, {false}},
      {"a quarter deleted, 50", 200, {150}, {true}},
      {"31 deleted, more than a quarter", 40, {9}, {false}},
      {"32 deleted, less than a quarter", 200, {168}, {false}},
      {"nothing deleted", 100, {100}, {false}},
      {"counted from the last fresh parse", 100, {60, 40, 28}, {true, false, true}},
      {"counted from the most notes since", 100, {60, 90, 62, 58}, {true, false, false, true}},
  };
  for (const Case& c : cases) {
    store::TKeptDocument kept;
    FakeStoreHost host;
    for (int i = 1; i <= c.made; ++i) {
      MakeLive(host, i);
      SaveAndKeep(kept, host);
    }
    for (std::size_t step = 0; step < c.counts.size(); ++step) {
      const std::string what = std::string(c.what) + ", step " + std::to_string(step);
      MakeLive(host, c.counts[step]);
      store::TSaved saved = kept.Take("vimo.ini");
      store::SaveAllTo(*saved.document, host, saved.stamps);
      const store::TIniDocument* written = saved.document.get();
      const std::string text = written->Text();
      const std::size_t added = written->AddedSize();
      const store::TSectionStamps stamps = saved.stamps;
      kept.Keep("vimo.ini", std::move(saved));
      saved = kept.Take("vimo.ini");
      ASSERT_TRUE(saved.document) << what;
      EXPECT_EQ(saved.document->Text(), text) << what;
      EXPECT_EQ(saved.stamps, stamps) << what;
      if (c.fresh[step]) {
        EXPECT_GT(added, 0u) << what;
        EXPECT_EQ(saved.document->AddedSize(), 0u) << what;
      } else {
        EXPECT_EQ(saved.document.get(), written) << what;
        EXPECT_EQ(saved.document->AddedSize(), added) << what;
      }
      kept.Keep("vimo.ini", std::move(saved));
    }
  }
}

}  // namespace
