// The dictionary unpacker run from its own folder, and the setup library's install and uninstall
// steps on real folders.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "installer/setup/setup.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// A new folder whose path contains a space, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp fills in the XXXXXX in place, which is why the writable buffer of pattern is passed.
    // The space in the name makes every test here run under a path with a space in it.
    std::string pattern = (fs::temp_directory_path() / "glossa installer XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The error_code form of remove_all keeps the destructor from throwing when removal fails.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Gzip(const std::string& bytes) {
  // The scratch name carries the process id, so test processes running at the same time do not
  // write to one file. zlib writes the gzip stream to disk, and the bytes are then read back and
  // the scratch file deleted.
  const fs::path scratch = fs::temp_directory_path() / ("glossa-gzip-" + std::to_string(::getpid()));
  gzFile out = gzopen(scratch.c_str(), "wb");
  gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(out);
  std::string compressed = ReadFile(scratch);
  fs::remove(scratch);
  return compressed;
}

// Bytes that do not compress to nothing, so a stream spans several reads.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // The fixed seed makes every call with the same size return the same bytes. Each byte is bits 16
  // to 23 of the running state, so the output is not a short repeat that would compress to almost
  // nothing.
  uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

// Puts a copy of the unpacker (its own folder is where it looks) into `folder`.
fs::path PlaceUnpacker(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path unpacker = folder / "unpacker";
  // GLOSSA_UNPACKER is the built unpacker's path. copy_file fails if the target already exists, so
  // each folder can receive it only once.
  fs::copy_file(GLOSSA_UNPACKER, unpacker);
  return unpacker;
}

void RunUnpacker(const fs::path& unpacker) {
  // The unpacker gets no arguments and is waited for. A failed start ends the calling test through
  // ASSERT_TRUE before the exit code is checked.
  const glossa::ProcessOutcome outcome =
      glossa::MakeHostProcessLauncher()->Start(unpacker.string(), {}, glossa::ProcessWait::kWaitForExit);
  ASSERT_TRUE(outcome.started);
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(UnpackerTest, InflatesWholeArchivesAndKeepsDamagedOnes) {
  // 3 * 0x4000 is 49152 bytes, a size the first case's name ties to the unpacker's copy buffer.
  const std::string payload = Pattern(3 * 0x4000);
  const std::string long_stream = Gzip(Pattern(100000));
  std::string bad_checksum = Gzip(payload);
  // A gzip trailer is the CRC-32 followed by the 4-byte length, so size - 8 is the first CRC byte.
  // Flipping it leaves the stream complete but failing its check.
  bad_checksum[bad_checksum.size() - 8] ^= 0x5a;  // the CRC-32 in the trailer

  struct Case {
    const char* name;
    std::string archive;
    std::optional<std::string> output;  // nothing: no "LXDict.lxd" and the archive kept as it was
  };
  // An empty stream must still produce an empty dictionary, and a file that is not gzip is copied
  // through byte for byte. The truncated case cuts a 100000-byte pattern's stream in half, so it
  // ends partway through the data.
  const Case cases[] = {
      {"exact multiple of the copy buffer", Gzip(payload), payload},
      {"empty gzip stream", Gzip(""), ""},
      {"plain file copied through", "not compressed\n\x01\x02", "not compressed\n\x01\x02"},
      {"truncated stream", long_stream.substr(0, long_stream.size() / 2), std::nullopt},
      {"damaged checksum", bad_checksum, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so a dictionary or archive left by one case cannot satisfy
    // the next.
    TempFolder folder;
    const fs::path unpacker = PlaceUnpacker(folder.path());
    WriteFile(folder.path() / "LXDict.zip", c.archive);
    RunUnpacker(unpacker);
    if (c.output) {
      EXPECT_FALSE(fs::exists(folder.path() / "LXDict.zip"));
      ASSERT_TRUE(fs::exists(folder.path() / "LXDict.lxd"));
      EXPECT_TRUE(ReadFile(folder.path() / "LXDict.lxd") == *c.output);
    } else {
      EXPECT_EQ(ReadFile(folder.path() / "LXDict.zip"), c.archive);
      EXPECT_FALSE(fs::exists(folder.path() / "LXDict.lxd"));
    }
  }
}

TEST(UnpackerTest, SecondRunWithoutArchiveChangesNothing) {
  TempFolder folder;
  const fs::path unpacker = PlaceUnpacker(folder.path());
  WriteFile(folder.path() / "LXDict.zip", Gzip("dictionary"));
  RunUnpacker(unpacker);
  ASSERT_EQ(ReadFile(folder.path() / "LXDict.lxd"), "dictionary");

  RunUnpacker(unpacker);
  EXPECT_EQ(ReadFile(folder.path() / "LXDict.lxd"), "dictionary");
  EXPECT_FALSE(fs::exists(folder.path() / "LXDict.zip"));
}

TEST(UnpackerTest, DamagedArchiveLeavesAnEarlierDictionaryAndNoOtherFile) {
  TempFolder folder;
  const fs::path unpacker = PlaceUnpacker(folder.path());
  WriteFile(folder.path() / "LXDict.zip", Gzip("dictionary"));
  RunUnpacker(unpacker);
  // The first 1000 bytes of a long stream: a valid gzip header followed by data that stops early.
  const std::string truncated = Gzip(Pattern(100000)).substr(0, 1000);
  WriteFile(folder.path() / "LXDict.zip", truncated);
  RunUnpacker(unpacker);
  EXPECT_EQ(ReadFile(folder.path() / "LXDict.lxd"), "dictionary");
  EXPECT_EQ(ReadFile(folder.path() / "LXDict.zip"), truncated);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
  // Exactly three entries shows that the failed run left no partly written output file beside the
  // earlier dictionary.
  EXPECT_EQ(entries, 3u);  // the unpacker, the archive and the dictionary
}

TEST(UnpackerTest, WorksInAFolderLongerThanTheHandsetPathLimit) {
  TempFolder folder;
  // Three 120-character folder names make the archive path longer than 360 characters before the
  // temp folder is even counted.
  const fs::path deep = folder.path() / std::string(120, 'a') / std::string(120, 'b') / std::string(120, 'c');
  const fs::path unpacker = PlaceUnpacker(deep);
  // This confirms the case really crosses 260 characters, whatever the length of the temp folder
  // path.
  ASSERT_GT((deep / "LXDict.zip").string().size(), 260u);
  WriteFile(deep / "LXDict.zip", Gzip("deep"));
  RunUnpacker(unpacker);
  EXPECT_EQ(ReadFile(deep / "LXDict.lxd"), "deep");
  EXPECT_FALSE(fs::exists(deep / "LXDict.zip"));
}

TEST(SetupLibraryTest, InstallExitUnpacksInAFolderWithSpacesAndDeletesTheUnpacker) {
  TempFolder temp;
  const fs::path folder = temp.path() / "my programs" / "glossa";
  PlaceUnpacker(folder);
  WriteFile(folder / "LXDict.zip", Gzip("entries"));
  const std::u16string folder16 = glossa::Utf8ToUtf16(folder.string());

  // Install_Init is called first, as the setup sequence does. Install_Exit then runs the unpacker
  // in the folder and deletes it, and LXDict.zip is gone afterwards.
  EXPECT_EQ(Install_Init(nullptr, 1, 0, folder16.c_str()), codeINSTALL_INIT_CONTINUE);
  EXPECT_EQ(Install_Exit(nullptr, folder16.c_str(), 0, 0, 0, 0, 0), codeINSTALL_EXIT_DONE);
  EXPECT_EQ(ReadFile(folder / "LXDict.lxd"), "entries");
  EXPECT_FALSE(fs::exists(folder / "LXDict.zip"));
  EXPECT_FALSE(fs::exists(folder / "unpacker"));
}

TEST(SetupLibraryTest, InstallExitWithoutUnpackerStillCompletes) {
  TempFolder temp;
  WriteFile(temp.path() / "LXDict.zip", Gzip("entries"));
  const std::u16string folder16 = glossa::Utf8ToUtf16(temp.path().string());
  // With no unpacker present, Install_Exit still reports it is done and the archive stays where it
  // was.
  EXPECT_EQ(Install_Exit(nullptr, folder16.c_str(), 0, 0, 0, 0, 0), codeINSTALL_EXIT_DONE);
  EXPECT_TRUE(fs::exists(temp.path() / "LXDict.zip"));
}

// Uninstall_Init is given the folder and Uninstall_Exit takes no folder, so the two must be called
// in this order.
void Uninstall(const fs::path& folder) {
  const std::u16string folder16 = glossa::Utf8ToUtf16(folder.string());
  EXPECT_EQ(Uninstall_Init(nullptr, folder16.c_str()), codeUNINSTALL_INIT_CONTINUE);
  EXPECT_EQ(Uninstall_Exit(nullptr), codeUNINSTALL_EXIT_DONE);
}

TEST(SetupLibraryTest, UninstallRemovesTheFolderWithWhatTheProgramMadeAtRunTime) {
  TempFolder temp;
  const fs::path folder = temp.path() / "my programs" / "glossa";
  // These are files the program writes while it runs, nested up to two folders deep, and none of
  // them comes from the installer. Uninstall must remove them all.
  for (const char* file : {"glossa", "LXDict.lxd", "img/fonts/0259.jpg", "img/logo.png", "config", "stat", "wbconf",
                           "hist.txt", "registry.json", "cache/page.htm", "wordbook/words.db", "wordbook/user/sync"}) {
    WriteFile(folder / file, "x");
  }
  // An empty subfolder, so removal cannot rely on every folder holding a file.
  fs::create_directories(folder / "cache" / "empty");

  Uninstall(folder);
  EXPECT_FALSE(fs::exists(folder));
  // Only the install folder goes; its parent "my programs" folder is kept.
  EXPECT_TRUE(fs::exists(folder.parent_path()));
}

TEST(SetupLibraryTest, UninstallRemovesLinksButNeverWhatTheyPointTo) {
  TempFolder temp;
  const fs::path outside = temp.path() / "outside";
  WriteFile(outside / "keep.txt", "mine");
  WriteFile(outside / "fonts" / "keep.jpg", "mine");
  const fs::path folder = temp.path() / "glossa";
  WriteFile(folder / "config", "x");
  fs::create_directory_symlink(outside, folder / "img");  // where the fonts would be deleted first
  fs::create_directories(folder / "cache");
  fs::create_directory_symlink(outside, folder / "cache" / "linked");
  fs::create_symlink(outside / "keep.txt", folder / "keep-link.txt");

  Uninstall(folder);
  // symlink_status does not follow links, so this checks the install folder itself is gone. The
  // folder holds a link to a folder in two places and a link to a file.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  EXPECT_EQ(ReadFile(outside / "keep.txt"), "mine");
  EXPECT_EQ(ReadFile(outside / "fonts" / "keep.jpg"), "mine");
}

}  // namespace
