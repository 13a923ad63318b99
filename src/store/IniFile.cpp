#include "store/IniFile.h"

#include "store/FileSystem.h"
#include "store/StoreRefusal.h"
#include "toolkit/Exceptions.h"

namespace store {
namespace {

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
  std::size_t slash = path.find_last_of("/\\");
#else
  std::size_t slash = path.find_last_of('/');
#endif
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

TIniFile::TIniFile(std::string fileName, std::string shownName)
    : fileName_(std::move(fileName)), shownName_(shownName.empty() ? fileName_ : std::move(shownName)) {}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  return Load()->ReadString(section, key, defaultValue);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  auto document = LoadForUpdate();
  document->WriteString(section, key, value);
  Save(*document);
}

std::unique_ptr<TIniDocument> TIniFile::Load(std::string* problem) const {
  std::string content, why;
  // The content stays empty unless it was read.
  const bool failed = fs::ReadWholeFile(fileName_, content, &why) == fs::ReadResult::Failed;
  auto document = std::make_unique<TIniDocument>(std::move(content));
  if (problem) *problem = failed ? why : document->Problem();
  return document;
}

std::unique_ptr<TIniDocument> TIniFile::LoadForUpdate() const { return LoadForUpdate(nullptr); }

std::unique_ptr<TIniDocument> TIniFile::LoadForUpdate(std::unique_ptr<TIniDocument> written, bool* same) const {
  if (same) *same = false;
  // Comparing the bytes as they are read costs a fraction of parsing them,
  // and tells any change by another program, however quick or however it
  // was written.
  if (written && fs::FileHolds(fileName_, [&](const fs::Sink& write) { return written->Pieces(write); })) {
    if (same) *same = true;
    return written;
  }
  std::string content;
  if (fs::ReadWholeFile(fileName_, content) == fs::ReadResult::Failed) FailWrite();
  auto document = std::make_unique<TIniDocument>(std::move(content));
  if (!document->Problem().empty()) FailWrite();
  return document;
}

void TIniFile::Save(const TIniDocument& document) {
  // Whatever way a save comes, a store the run refused is never written.
  const TRefusal* refusal = StoreRefusal();
  if (refusal && fileName_ == refusal->storePath) FailWrite();
  const std::string folder = FolderOf(fileName_);
  if (!folder.empty() && !fs::MakeFolder(folder)) FailWrite();
  if (!fs::ReplaceFile(fileName_, [&](const fs::Sink& write) { return document.WriteText(write); })) FailWrite();
}

void TIniFile::FailWrite() const { throw tk::EIniFileException("Unable to write to " + shownName_); }

}  // namespace store
