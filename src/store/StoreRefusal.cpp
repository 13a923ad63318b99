#include "store/StoreRefusal.h"

#include <atomic>
#include <ctime>
#include <memory>

#include "store/FileSystem.h"

namespace store {
namespace {

// Set once, on the user-interface thread, before any save while running
// begins; saves on a worker thread read it through the atomic pointer.
std::unique_ptr<TRefusal> g_owned;
std::atomic<const TRefusal*> g_refusal{nullptr};

// A name beside the store that no file has yet.
std::string NewFileBeside(const std::string& storePath) {
  const std::time_t now = std::time(nullptr);
  char stamp[32] = "";
  if (const std::tm* local = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
  const std::string base = storePath + ".new-" + stamp;
  std::string name = base;
  std::string ignored;
  for (int n = 2; fs::ReadWholeFile(name, ignored) != fs::ReadResult::Missing && n < 1000; ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

void RefuseStore(const std::string& storePath, const std::string& reason) {
  if (g_refusal.load()) return;
  g_owned = std::make_unique<TRefusal>(TRefusal{storePath, reason, NewFileBeside(storePath)});
  g_refusal.store(g_owned.get());
}

const TRefusal* StoreRefusal() { return g_refusal.load(); }

void ForgetStoreRefusal() {
  g_refusal.store(nullptr);
  g_owned.reset();
}

}  // namespace store
