#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/ai_file.h"
#include "game/record_file.h"

namespace {

// A fresh folder that is the current directory while a case runs, as the game's data root.
class AiFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "cpu_ai_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::current_path(root_);
    std::memset(static_cast<void*>(&ai_), 0xAB, sizeof ai_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  // Writes `size` bytes counting up from 1 as the rule file of `name`.
  static void WriteAi(const std::string& name, size_t size) {
    std::filesystem::create_directories("data/" + name);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251 + 1);
    std::ofstream("data/" + name + "/" + name + ".ai", std::ios::binary) << bytes;
  }

  // How many leading bytes of the record hold the file's bytes, and whether all after are 0.
  size_t Loaded(bool& restZero) const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&ai_);
    size_t n = 0;
    while (n < sizeof ai_ && bytes[n] == n % 251 + 1) ++n;
    restZero = true;
    for (size_t i = n; i < sizeof ai_; ++i) restZero = restZero && bytes[i] == 0;
    return n;
  }

  AiData ai_;
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

TEST_F(AiFileTest, ReadsAtMostOneRecordAndClearsTheRest) {
  const struct {
    long size;  // -1: no file
    size_t loaded;
  } cases[] = {{-1, 0}, {0, 0}, {100, 100}, {33202, 33202}, {40000, 33202}};
  for (const auto& c : cases) {
    std::filesystem::remove_all("data");
    if (c.size >= 0) WriteAi("Nerevi", static_cast<size_t>(c.size));
    std::memset(static_cast<void*>(&ai_), 0xAB, sizeof ai_);
    LoadAiData("Nerevi", ai_);
    bool restZero = false;
    EXPECT_EQ(Loaded(restZero), c.loaded) << "file of " << c.size << " bytes";
    EXPECT_TRUE(restZero) << "file of " << c.size << " bytes";
  }
}

TEST_F(AiFileTest, TakesAtMost32BytesOfTheSetName) {
  const std::string stored(32, 'Q');
  WriteAi(stored, 10);
  char name[40];
  std::memset(name, 'Q', sizeof name);  // no end mark within the name's 32 bytes
  LoadAiData(name, ai_);
  bool restZero = false;
  EXPECT_EQ(Loaded(restZero), 10u);
  EXPECT_TRUE(restZero);
}

// The stored name picks the folder: one that climbs out of "./data/" or names a drive reads
// nothing, even where the file it points at exists.
TEST_F(AiFileTest, ANameLeavingTheDataFolderReadsNoRules) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"Velka", true},    {"...", true},     {"..x", true},    {"\x83\x5C", true},
      {"..", false},      {"../out", false}, {"a/b", false},   {"..\\out", false},
      {"C:", false},      {"Z:\\out", false}, {"\x83\x5C\\..", false},
      // A lead byte before '/' or ':' makes no pair of them: the disk layer still splits there.
      {"\x81/..", false}, {"\x83/out", false}, {"\x81:", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataFolderNameValid(c.name), c.valid) << c.name;
  }
  WriteAi("../out", 10);  // "./out.ai", beside the data folder
  LoadAiData("../out", ai_);
  bool restZero = false;
  EXPECT_EQ(Loaded(restZero), 0u);
  EXPECT_TRUE(restZero) << "cleared as for a missing file";
}

}  // namespace
