#include "service/check_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "state/watch_state.h"
#include "support/file_size_limit.h"
#include "support/settings_sandbox.h"
#include "support/temp_dir.h"

namespace service {

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// The check log beside the sandbox's setting.ini (which asks for it), and whatever stands in its
// place.
class CheckLog : public ::testing::Test {
 protected:
  void SetUp() override { AskForTheLog(sandbox); }
  // Places setting.ini, and the log beside it.
  static void AskForTheLog(const testing_support::SettingsSandbox& where) {
    WriteFile(where.IniPath(), "[SERVICE]\r\nLOG=1\r\n");
    LoadSettings();
  }
  std::string LogPath() const { return sandbox.dir().File("kobanu.log"); }
  std::string RotatedPath() const { return sandbox.dir().File("kobanu.log.1"); }
  testing_support::SettingsSandbox sandbox;
};

TEST_F(CheckLog, OneLinePerCheckWithTimeCheckOutcomeAndMaskedUrl) {
  ServiceSettings service = SnapshotService();
  service.accessKey = "pk_secret/+key";
  watchState.service = service;
  WriteCheckLog(kCountCheck, "count 4",
                "https://h/p?applicationId=a&accessKey=pk_secret%2F%2Bkey&k=1");
  WriteCheckLog(kHitListCheck, "service error 401 x: key pk_secret/+key\r\nforged | line",
                "http://h/p?accessKey=other");
  const std::string log = ReadFile(LogPath());
  const size_t firstEnd = log.find('\n');
  ASSERT_NE(firstEnd, std::string::npos);
  const std::string first = log.substr(0, firstEnd);
  const std::string second = log.substr(firstEnd + 1);
  EXPECT_EQ(
      first.size(),
      22 + std::string("count | count 4 | https://h/p?applicationId=a&accessKey=****&k=1").size());
  EXPECT_EQ(first.substr(4, 1) + first.substr(7, 1) + first.substr(13, 1), "--:");
  EXPECT_EQ(first.substr(19),
            " | count | count 4 | https://h/p?applicationId=a&accessKey=****&k=1");
  EXPECT_EQ(second.substr(19),
            " | hit list | service error 401 x: key ****\\x0d\\x0aforged | line | "
            "http://h/p?accessKey=****\n");
  EXPECT_EQ(log.find("secret"), std::string::npos);
}

TEST_F(CheckLog, AtOneMebibyteTheLogBecomesKobanuLog1) {
  WriteFile(LogPath(), std::string(kCheckLogRotateBytes - 1, 'a'));
  WriteFile(RotatedPath(), "older\n");
  WriteCheckLog(kCountCheck, "count 1", "");
  EXPECT_EQ(ReadFile(RotatedPath()), "older\n");  // not yet full
  WriteCheckLog(kCountCheck, "count 2", "");
  EXPECT_EQ(ReadFile(RotatedPath()).size(), kCheckLogRotateBytes - 1 + 41);
  const std::string fresh = ReadFile(LogPath());
  EXPECT_EQ(fresh.substr(19), " | count | count 2 | \n");
}

TEST_F(CheckLog, WhatCannotBeWrittenIsSkippedSilently) {
  // A folder in its place.
  ASSERT_EQ(mkdir(LogPath().c_str(), 0700), 0);
  WriteCheckLog(kCountCheck, "count 1", "");
  ASSERT_EQ(rmdir(LogPath().c_str()), 0);

  // A pipe nobody reads: no wait.
  ASSERT_EQ(mkfifo(LogPath().c_str(), 0600), 0);
  WriteCheckLog(kCountCheck, "count 1", "");
  ASSERT_EQ(unlink(LogPath().c_str()), 0);

  // A link to another file, which stays as it was.
  const std::string other = sandbox.dir().File("other");
  WriteFile(other, "mine\n");
  ASSERT_EQ(symlink(other.c_str(), LogPath().c_str()), 0);
  WriteCheckLog(kCountCheck, "count 1", "");
  EXPECT_EQ(ReadFile(other), "mine\n");
  ASSERT_EQ(unlink(LogPath().c_str()), 0);

  // A log the user made read-only.
  WriteFile(LogPath(), "kept\n");
  ASSERT_EQ(chmod(LogPath().c_str(), 0444), 0);
  WriteCheckLog(kCountCheck, "count 1", "");
  EXPECT_EQ(ReadFile(LogPath()), "kept\n");
  ASSERT_EQ(unlink(LogPath().c_str()), 0);
}

// A full log that cannot become kobanu.log.1 takes no more lines, then or later in this run,
// whatever stands in the older one's place.
TEST_F(CheckLog, AFullLogThatCannotBeRotatedStopsAtItsSize) {
  const std::string other = sandbox.dir().File("other");
  std::string rotated;
  const std::vector<std::pair<const char*, std::function<void()>>> obstacles = {
      {"a read-only older log",
       [&] {
         WriteFile(rotated, "kept\n");
         ASSERT_EQ(chmod(rotated.c_str(), 0444), 0);
       }},
      {"a folder", [&] { ASSERT_EQ(mkdir(rotated.c_str(), 0700), 0); }},
      {"a link", [&] { ASSERT_EQ(symlink(other.c_str(), rotated.c_str()), 0); }},
  };
  const std::string full(kCheckLogRotateBytes - 10, 'a');
  for (const auto& [obstacle, place] : obstacles) {
    testing_support::SettingsSandbox own;  // a log of its own, as after a new start
    AskForTheLog(own);
    const std::string log = own.dir().File("kobanu.log");
    rotated = own.dir().File("kobanu.log.1");
    WriteFile(log, full);
    place();
    for (int i = 0; i < 100; ++i) WriteCheckLog(kCountCheck, "count 1", "");
    EXPECT_EQ(ReadFile(log).size(), full.size() + 41) << obstacle;  // the line that filled it
    // Gone or not, the obstacle is not tried again in this run.
    std::filesystem::remove_all(rotated);
    WriteCheckLog(kCountCheck, "count 1", "");
    EXPECT_EQ(ReadFile(log).size(), full.size() + 41) << obstacle;
  }
  LoadSettings();
}

// A write cut short (a full disk, here a file-size limit) takes back what it wrote: the next
// line starts a line of its own.
TEST_F(CheckLog, ALineIsWrittenWholeOrNotAtAll) {
  WriteCheckLog(kCountCheck, "count 1", "");
  const std::string before = ReadFile(LogPath());
  ASSERT_TRUE(testing_support::WithFileSizeLimit(
      before.size() + 10, [] { WriteCheckLog(kCountCheck, "count 2", ""); }));
  EXPECT_EQ(ReadFile(LogPath()), before);
  WriteCheckLog(kCountCheck, "count 3", "");
  EXPECT_EQ(ReadFile(LogPath()).substr(before.size() + 19), " | count | count 3 | \n");
}

// Fields stay one line of well-formed UTF-8 whatever a service or a setting puts in them, its
// controls shown as escapes, and
// no password of an address reaches the log.
TEST_F(CheckLog, FieldsAreOneLineOfUtf8CutBetweenCharactersWithNoPassword) {
  WriteCheckLog(kCountCheck,
                "a\u0085b\u009Bc\u2028d\u2029e\x7F"
                "f\xFFg\xC0\xAFh\xED\xA0\x80i\xE3\x81\x1B]8;;x\a\u202E\u2067\tj",
                "https://user:pass@host:8443/p?x=1 and ftp://me@h/ kept@example.org");
  const std::string first = ReadFile(LogPath());
  EXPECT_EQ(first.substr(19),
            " | count | a\\u0085b\\u009bc\\u2028d\\u2029e\\x7ff\\xffg\\xc0\\xafh\\xed\\xa0\\x80i"
            "\\xe3\\x81\\x1b]8;;x\\x07\\u202e\\u2067\tj | https://****@host:8443/p?x=1 "
            "and ftp://****@h/ kept@example.org\n");
  std::filesystem::remove(LogPath());

  // 1,499 letters and a character of three bytes: the character does not fit in 1,500, nor
  // does an escape of four.
  WriteCheckLog(kCountCheck, std::string(1499, 'x') + "\u3042" + "y", "");
  WriteCheckLog(kCountCheck, std::string(1497, 'x') + "\x1B", "");
  const std::string cut = ReadFile(LogPath());
  EXPECT_EQ(cut.substr(19, 1499 + 15), " | count | " + std::string(1499, 'x') + " | \n");
  EXPECT_EQ(cut.substr(cut.find('\n') + 20), " | count | " + std::string(1497, 'x') + " | \n");
}

// The log is kept for the IchibaItem/Search service, or when [SERVICE] asks for it; otherwise there
// is none.
TEST_F(CheckLog, OnlyForTheIchibaServiceOrWhenAskedFor) {
  for (const auto& [section, kept] : std::vector<std::pair<std::string, bool>>{
           {"", false},
           {"[SERVICE]\r\nLOG=0\r\nAPPLICATION_ID=a\r\n", false},
           {"[SERVICE]\r\nAPPLICATION_ID=a\r\nACCESS_KEY=pk_k\r\n", true},
           {"[SERVICE]\r\nLOG=1\r\n", true}}) {
    std::filesystem::remove(LogPath());
    WriteFile(sandbox.IniPath(), section);
    LoadSettings();
    WriteCheckLog(kCountCheck, "count 1", "");
    EXPECT_EQ(std::filesystem::exists(LogPath()), kept) << section;
  }
}

TEST_F(CheckLog, AMissingFolderLosesTheLine) {
  testing_support::SettingsSandbox elsewhere;
  AskForTheLog(elsewhere);
  const std::string folder = elsewhere.dir().path();
  std::filesystem::remove_all(folder);
  WriteCheckLog(kCountCheck, "count 1", "");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);  // for the sandbox's own clean-up
}

}  // namespace

}  // namespace service
