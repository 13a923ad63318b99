// Store files that editors and the other build write, through the real main
// window and its real notes: the store's text handed to each note's editor
// and read back from it at Exit.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PinletFixture.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string StoreFile(const std::string& kind) { return ReadFile(std::string(VIMO_STORE_FILES) + "/" + kind + "/store.ini"); }

// The files beside the store other than itself.
std::vector<std::filesystem::path> Beside(const fakes::TempConfigHome& home) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(home.Store().parent_path()))
    if (entry.path() != home.Store()) out.push_back(entry.path());
  return out;
}

// A virtual desktop wide enough for a note that shows 1023 characters on a line.
struct WideDesktop : tk::IScreen {
  int Width() override { return 1024; }
  int Height() override { return 768; }
  std::vector<tk::TRect> Displays() override { return {{0, 0, 1024, 768}, {1024, 0, 20000, 768}}; }
};

TEST_F(PinletTest, StoresOfOtherEditorsComeBackByteForByteAfterAnExitWithoutChanges) {
  WideDesktop desktop;
  tk::IScreen& real = tk::Screen();
  tk::SetScreen(&desktop);
  // A line of 1023 characters and 1024 bytes, its last character two bytes;
  // the note wide enough to show it on one line.
  const std::string cut = "[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0=" + std::string(1022, 'a') +
                          "\xC3\xA9\r\nheight=92\r\nwidth=16000\r\ntop=31\r\nleft=31\r\n"
                          "[Screen]\r\nVisible=1\r\nOnStart=1\r\nOnTop=1\r\nShowAllWhenAdd=1\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> firstLines;  // of the first note, as its editor shows them
  } kinds[] = {
      {"Windows-1252", StoreFile("cp1252"), {"caf\xC3\xA9", "\xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x93 na\xC3\xAFve"}},
      {"UTF-8 with a byte order mark", StoreFile("utf8-marked"), {"caf\xC3\xA9"}},
      {"UTF-16 with a byte order mark", StoreFile("utf16le-marked"), {"caf\xC3\xA9"}},
      {"a line whose byte cut would split a character", cut, {std::string(1022, 'a') + "\xC3\xA9"}},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    ASSERT_FALSE(kind.bytes.empty());
    home.WriteStore(kind.bytes);
    StartAndLoad();
    const auto notes = NotesOldestFirst();
    ASSERT_EQ(notes.size(), 1u);
    for (std::size_t i = 0; i < kind.firstLines.size(); ++i) {
      ASSERT_LT(static_cast<int>(i), notes[0]->LineCount());
      EXPECT_EQ(notes[0]->Line(static_cast<int>(i)), kind.firstLines[i]);
    }
    EXPECT_TRUE(boxes.shown.empty());
    Exit();
    EXPECT_EQ(home.ReadStore(), kind.bytes);
    store::ForgetStoreRefusal();
  }
  tk::SetScreen(&real);
}

TEST_F(PinletTest, AStoreThatCannotBeUsedIsSaidAtStartAndNeverWrittenOver) {
  const std::string stored = StoreFile("count-over-limit");
  home.WriteStore(stored);
  StartAndLoad();
  EXPECT_TRUE(NotesOldestFirst().empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, tk::TMessageKind::Stop);
  const std::string& said = boxes.shown[0].text;
  EXPECT_NE(said.find("vimo.ini cannot be read: it claims 10001 notes"), std::string::npos) << said;
  ASSERT_NE(store::StoreRefusal(), nullptr);
  const std::string newFile = store::StoreRefusal()->newFile;
  EXPECT_NE(said.find(newFile), std::string::npos) << said;
  EXPECT_EQ(newFile.rfind(home.Store().string() + ".new-", 0), 0u) << newFile;

  pinlet->New1Click(nullptr);
  NotesOldestFirst().front()->AddLine("made this session");
  Exit();
  EXPECT_EQ(home.ReadStore(), stored);
  ASSERT_EQ(Beside(home), std::vector<std::filesystem::path>{newFile});
  const std::string saved = ReadFile(newFile);
  EXPECT_NE(saved.find("[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0=made this session\r\n"), std::string::npos) << saved;
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, "The notes of this session were saved to " + newFile + "; vimo.ini was left as it was.");
}

TEST_F(PinletTest, AStoreThatCannotBeReadIsSaidWithTheReason) {
  // Larger than the reader reads; sparse, so it takes no room.
  home.WriteStore("[boot]\r\nfile=1\r\n");
  std::filesystem::resize_file(home.Store(), (std::uintmax_t{256} << 20) + 1);
  StartAndLoad();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find("vimo.ini cannot be read: it is larger than 256 MiB"), std::string::npos)
      << boxes.shown[0].text;
  Exit();
  EXPECT_EQ(std::filesystem::file_size(home.Store()), (std::uintmax_t{256} << 20) + 1);
  EXPECT_EQ(Beside(home).size(), 1u);
}

}  // namespace
