// A store found unreadable or unusable is never written by the run that found
// it: what the user has there may still be recovered by hand. Every save of
// the run (at exit or while running) goes to a new file beside it instead,
// named once for the run, "<store>.new-<date>-<time>".
#pragma once
#include <string>

namespace store {

struct TRefusal {
  std::string storePath;
  std::string reason;   // why the store cannot be used, in a few words for the user
  std::string newFile;  // the full path the run's saves go to
};

// Records that the store at `storePath` cannot be used; the first reason of
// the run stays.
void RefuseStore(const std::string& storePath, const std::string& reason);
// The run's refusal, or nullptr while the store is usable.
const TRefusal* StoreRefusal();
// Forgets the refusal, as a new run starts with none (for tests).
void ForgetStoreRefusal();

}  // namespace store
