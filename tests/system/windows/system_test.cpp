// The system layer on Windows, under Wine: the error numbers that the
// system's real failures become, the output files replaced whole, names
// that reach one file, and the write seam on a pipe whose reader has gone.
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "system/io_error.h"
#include "system/output_files.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowsSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("roseplot-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    for (const auto& entry : fs::directory_iterator(dir)) {
      ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir);
  }
  std::string Name(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

// The openings that fail as a user's plot or picture does, with the numbers
// of DOS's run-time errors.
TEST_F(WindowsSystemTest, FailedOpeningsGiveTheRunTimeErrorsOfTheirCause) {
  fs::create_directory(dir / "folder");
  std::ofstream(dir / "locked.hgl") << "kept";
  ::SetFileAttributesW((dir / "locked.hgl").c_str(), FILE_ATTRIBUTE_READONLY);
  struct Case {
    const char* what;
    std::string name;
    int number;
  };
  const Case cases[] = {
      {"a folder that is not there", Name("missing\\rose.hgl"), kPathNotFound},
      {"a folder", Name("folder"), kAccessDenied},
      {"a read-only file", Name("locked.hgl"), kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = OpenOutput(c.name.c_str(), true);
    EXPECT_LT(fd, 0);
    if (fd >= 0) {
      CloseOutput(fd);
      continue;
    }
    EXPECT_EQ(IoErrorNumber(-fd), c.number);
  }
  EXPECT_EQ(IoErrorNumber(FileWriteError(Name("locked.hgl").c_str())), kAccessDenied);
  EXPECT_EQ(Content(dir / "locked.hgl"), "kept");
}

// A file replaced whole: its old content until the new one is complete,
// then the new one under its name, and no temporary file left; one given up
// leaves the old file as it was.
TEST_F(WindowsSystemTest, AReplacedFileKeepsItsContentUntilTheNewOneTakesItsPlace) {
  std::ofstream(dir / "rose.png") << "old";
  const int fd = OpenReplacement(Name("rose.png").c_str());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(sys::WriteAll(fd, "new\n", 4), 0);
  EXPECT_EQ(Content(dir / "rose.png"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  EXPECT_EQ(CommitReplacement(fd), 0);
  EXPECT_EQ(Content(dir / "rose.png"), "new\n");  // no byte translated
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A name with no file yet gets one.
  const int first = OpenReplacement(Name("new.png").c_str());
  ASSERT_GE(first, 0);
  EXPECT_EQ(CommitReplacement(first), 0);
  EXPECT_TRUE(fs::exists(dir / "new.png"));
}

// Windows takes names without regard to case and with either separator;
// the null device takes any number of outputs.
TEST_F(WindowsSystemTest, NamesOfOneFileAreTheSameFileAndTheNullDeviceIsNone) {
  std::ofstream(dir / "Rose.hgl") << "x";
  EXPECT_TRUE(NameSameFile(Name("Rose.hgl").c_str(), Name("ROSE.HGL").c_str()));
  const std::string forward = dir.generic_string() + "/rose.hgl";
  EXPECT_TRUE(NameSameFile(Name("Rose.hgl").c_str(), forward.c_str()));
  EXPECT_TRUE(NameSameFile(Name("new.svg").c_str(), Name("NEW.SVG").c_str()));
  EXPECT_FALSE(NameSameFile(Name("Rose.hgl").c_str(), Name("new.svg").c_str()));
  EXPECT_FALSE(NameSameFile("NUL", "nul"));
}

// The write seam on a pipe whose reader has gone: a write fault, 160.
TEST_F(WindowsSystemTest, AWriteToAPipeWithoutAReaderIsAWriteFault) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_TRUE(::CreatePipe(&read, &write, nullptr, 0));
  ::CloseHandle(read);
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(write), 0);
  ASSERT_GE(fd, 0);
  const int err = sys::WriteAll(fd, "PU;", 3);
  EXPECT_EQ(IoErrorNumber(err), kDeviceWriteFault) << err;
  ::_close(fd);
}

}  // namespace

}  // namespace rose
