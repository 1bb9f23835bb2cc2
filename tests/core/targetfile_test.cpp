// The lock and the temporary file of a job's target: what a job may find
// beside the target, and that it changes or removes none of it that is not
// its own.

#include "core/targetfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/testsupport.h"

namespace trevo {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

constexpr char kLeftLock[] = "Trevo job lock\npid 999999\ntemporary .out.csv.Ab12Cd\n";

TEST(JobLocks, WhatStandsAtTheLockNameDecides) {
  struct Case {
    const char* name;
    const char* lockBytes;  // the file at the lock's name before; nullptr: none
    bool link;              // a link to "elsewhere" instead
    JobLock::Result result;
  } cases[] = {
      {"nothing", nullptr, false, JobLock::Result::kHeld},
      {"a lock left by a killed job", kLeftLock, false, JobLock::Result::kHeld},
      {"a user's file", "my notes\r\n", false, JobLock::Result::kNotOurs},
      {"an empty file", "", false, JobLock::Result::kNotOurs},
      {"a link", nullptr, true, JobLock::Result::kNotOurs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path lockFile = LockFileFor(dir / "out.csv");
    EXPECT_EQ(lockFile, dir / ".out.csv.trevo-lock");
    if (c.lockBytes) WriteBytes(lockFile, c.lockBytes);
    if (c.link) fs::create_symlink(dir / "elsewhere", lockFile);
    // The temporary file the left lock names, and one it does not name.
    WriteBytes(dir / ".out.csv.Ab12Cd", "left\r\n");
    WriteBytes(dir / ".out.csv.Zz99Zz", "another job's\r\n");
    // A file named as the lock once was.
    WriteBytes(dir / "out.csv.lock", "45.31,93.22,A,1,100\r\n");

    JobLock lock;
    EXPECT_EQ(lock.Acquire(dir / "out.csv"), c.result);
    EXPECT_EQ(lock.LockPath(), lockFile);
    if (c.result == JobLock::Result::kHeld) {
      EXPECT_EQ(ReadBytes(lockFile).rfind("Trevo job lock\npid " + std::to_string(::getpid()) + "\n", 0), 0u);
      lock.NoteTemporary(dir / ".out.csv.Qq11Qq");
      EXPECT_NE(ReadBytes(lockFile).find("\ntemporary .out.csv.Qq11Qq\n"), std::string::npos);
      // Another job finds it held.
      JobLock other;
      EXPECT_EQ(other.Acquire(dir / "out.csv"), JobLock::Result::kInUse);
      lock.Release();
      EXPECT_FALSE(fs::exists(fs::symlink_status(lockFile)));
    } else {
      EXPECT_FALSE(lock.Held());
      if (c.lockBytes) {
        EXPECT_EQ(ReadBytes(lockFile), c.lockBytes);
      }
      if (c.link) {
        EXPECT_TRUE(fs::is_symlink(lockFile));
      }
    }
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    EXPECT_EQ(fs::exists(dir / ".out.csv.Ab12Cd"), c.lockBytes != kLeftLock);
    EXPECT_EQ(ReadBytes(dir / ".out.csv.Zz99Zz"), "another job's\r\n");
    EXPECT_EQ(ReadBytes(dir / "out.csv.lock"), "45.31,93.22,A,1,100\r\n");
  }
}

TEST(JobLocks, ALeftLockRemovesOnlyATemporaryFileOfItsTarget) {
  // A lock names a temporary file; only a file of that form beside the target
  // is removed.
  for (const char* named : {"../out.csv.Ab12Cd", ".other.csv.Ab12Cd", "out.csv", ".out.csv.Ab12Cd3"}) {
    SCOPED_TRACE(named);
    TempDir dir;
    fs::create_directory(dir / "sub");
    WriteBytes(dir / "sub" / ".out.csv.trevo-lock", std::string("Trevo job lock\npid 999999\ntemporary ") + named + "\n");
    for (const char* file : {"out.csv.Ab12Cd", "sub/.other.csv.Ab12Cd", "sub/out.csv", "sub/.out.csv.Ab12Cd3"})
      WriteBytes(dir / file, "keep\r\n");
    JobLock lock;
    EXPECT_EQ(lock.Acquire(dir / "sub" / "out.csv"), JobLock::Result::kHeld);
    for (const char* file : {"out.csv.Ab12Cd", "sub/.other.csv.Ab12Cd", "sub/out.csv", "sub/.out.csv.Ab12Cd3"})
      EXPECT_EQ(ReadBytes(dir / file), "keep\r\n") << file;
  }
}

TEST(JobLocks, TheLockStandsBesideTheFileALinkNames) {
  TempDir dir;
  WriteBytes(dir / "t.csv", "precious\r\n");
  fs::create_directory(dir / "links");
  fs::create_symlink(dir / "t.csv", dir / "links" / "l.csv");
  JobLock first;
  ASSERT_EQ(first.Acquire(dir / "t.csv"), JobLock::Result::kHeld);
  JobLock second;
  EXPECT_EQ(second.Acquire(dir / "links" / "l.csv"), JobLock::Result::kInUse);
  EXPECT_EQ(second.LockPath(), dir / ".t.csv.trevo-lock");
  EXPECT_FALSE(fs::exists(dir / "links" / ".l.csv.trevo-lock"));
}

TEST(AtomicTargets, ATemporaryFileWhoseNameIsTakenReplacesNothing) {
  TempDir dir;
  WriteBytes(dir / "out.csv", "precious\r\n");
  AtomicTarget target;
  ASSERT_TRUE(target.Open(dir / "out.csv"));
  const fs::path temp = target.Temporary();
  EXPECT_EQ(temp.parent_path(), dir.path());
  EXPECT_EQ(temp.filename().string().rfind(".out.csv.", 0), 0u);
  ASSERT_TRUE(target.Writer().WriteLine("the job's points"));
  // Someone else's file put in its place while the job writes.
  fs::remove(temp);
  WriteBytes(temp, "someone else's\r\n");
  EXPECT_FALSE(target.Commit());
  EXPECT_NE(target.Error().find("was replaced by another file"), std::string::npos) << target.Error();
  EXPECT_EQ(target.KeepPartial(), dir / "out.csv.partial");
  EXPECT_EQ(ReadBytes(dir / "out.csv"), "precious\r\n");
  EXPECT_EQ(ReadBytes(dir / "out.csv.partial"), "the job's points\r\n");
  EXPECT_EQ(ReadBytes(temp), "someone else's\r\n");
}

TEST(AtomicTargets, APartialFileTakesTheFirstFreeName) {
  TempDir dir;
  WriteBytes(dir / "out.csv.partial", "first stopped job\r\n");
  WriteBytes(dir / "out.csv.partial.1", "second stopped job\r\n");
  fs::create_symlink(dir / "elsewhere", dir / "out.csv.partial.2");
  AtomicTarget target;
  ASSERT_TRUE(target.Open(dir / "out.csv"));
  const fs::path temp = target.Temporary();
  target.Writer().WriteLine("third");
  EXPECT_EQ(target.KeepPartial(), dir / "out.csv.partial.3");
  EXPECT_EQ(ReadBytes(dir / "out.csv.partial"), "first stopped job\r\n");
  EXPECT_EQ(ReadBytes(dir / "out.csv.partial.1"), "second stopped job\r\n");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  EXPECT_EQ(ReadBytes(dir / "out.csv.partial.3"), "third\r\n");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_FALSE(fs::exists(dir / "out.csv"));
}

TEST(AtomicTargets, ALinkedTargetIsReplacedWhereTheLinkPoints) {
  TempDir dir;
  fs::create_directory(dir / "data");
  WriteBytes(dir / "data" / "t.csv", "old\r\n");
  fs::create_symlink(dir / "data" / "t.csv", dir / "l.csv");
  AtomicTarget target;
  ASSERT_TRUE(target.Open(dir / "l.csv"));
  EXPECT_EQ(target.Temporary().parent_path(), dir / "data");
  target.Writer().WriteLine("new");
  ASSERT_TRUE(target.Commit());
  EXPECT_TRUE(fs::is_symlink(dir / "l.csv"));
  EXPECT_EQ(ReadBytes(dir / "data" / "t.csv"), "new\r\n");
}

}  // namespace
}  // namespace trevo
