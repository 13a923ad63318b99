// A scratch folder for a benchmark's files, made once per run and removed at
// its end: under VIMO_BENCH_DIR, else TMPDIR, else /var/tmp (a disk, not tmpfs,
// so fsync costs what it costs for a store).
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

// `name` is the folder's prefix; the first call decides the folder.
inline const std::string& BenchFolder(const char* name) {
  static const std::string folder = [name] {
    const char* chosen = std::getenv("VIMO_BENCH_DIR");
    if (!chosen || !*chosen) chosen = std::getenv("TMPDIR");
    std::string pattern = std::string(chosen && *chosen ? chosen : "/var/tmp") + "/" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    std::fprintf(stderr, "bench files in %s\n", pattern.c_str());
    std::atexit([] { std::filesystem::remove_all(folder); });
    return pattern;
  }();
  return folder;
}

}  // namespace bench
