#pragma once
// How a job writes its target without ever losing the old one: the lines go
// to a temporary file in the target's folder, which replaces the target only
// when the job completes (a device or a pipe, which cannot be replaced, is
// written in place). A job that fails or is stopped keeps what it wrote
// beside the target as "<target>.partial". A lock file beside the target
// keeps two jobs from writing the same target at once.

#include <filesystem>
#include <string>

#include "core/textfile.h"

namespace trevo {

// "<target>.partial": where a job that did not complete keeps its points.
std::filesystem::path PartialFileFor(const std::filesystem::path& target);

class AtomicTarget {
 public:
  AtomicTarget() = default;
  ~AtomicTarget() { Discard(); }
  AtomicTarget(const AtomicTarget&) = delete;
  AtomicTarget& operator=(const AtomicTarget&) = delete;

  // Creates the temporary file beside target; false (Error() says why) when
  // the folder cannot take it.
  bool Open(const std::filesystem::path& target);
  bool IsOpen() const { return writer_.IsOpen(); }
  TextWriter& Writer() { return writer_; }
  const std::filesystem::path& Target() const { return target_; }

  // Flushes the file to disk and renames it over the target. False (the
  // target untouched, the temporary file kept for KeepPartial) when anything
  // written failed or the rename did.
  bool Commit();
  // Renames what was written to PartialFileFor(target); false when there is
  // nothing to keep or that fails (the temporary file is then removed).
  bool KeepPartial();
  // Closes and removes the temporary file; the target is untouched.
  void Discard();

  const std::string& Error() const { return error_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path finalPath_;  // the file replaced: the target, or what its link names
  bool direct_ = false;              // a device or pipe, written in place
  std::filesystem::path temp_;
  TextWriter writer_;
  std::string error_;
};

// An advisory lock held on "<file>.lock" for a job's life; the lock file is
// removed when the lock is released.
class JobLock {
 public:
  JobLock() = default;
  ~JobLock() { Release(); }
  JobLock(const JobLock&) = delete;
  JobLock& operator=(const JobLock&) = delete;

  enum class Result { kHeld, kInUse, kFailed };
  // kInUse when another job holds the lock on file; kFailed (Error() says
  // why) when the lock file cannot be made.
  Result Acquire(const std::filesystem::path& file);
  void Release();
  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::filesystem::path lockPath_;
  std::string error_;
};

}  // namespace trevo
