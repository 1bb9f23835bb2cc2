#pragma once
// How a job writes its target without ever losing the old one: the lines go
// to a temporary file in the folder of the file replaced (the target, or the
// file its link names), which replaces it only when the job completes (a
// device or a pipe, which cannot be replaced, is written in place). A job
// that fails or is stopped keeps what it wrote beside it as
// "<target>.partial", or the first free "<target>.partial.N". A lock file
// beside the file replaced keeps two jobs from writing it at once.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "core/textfile.h"

namespace trevo {

// The file a job on target replaces: the target, or the file its link names.
std::filesystem::path ReplacedFile(const std::filesystem::path& target);

// "<target>.partial": where a job that did not complete keeps its points
// when no file has that name.
std::filesystem::path PartialFileFor(const std::filesystem::path& target);

class AtomicTarget {
 public:
  AtomicTarget() = default;
  ~AtomicTarget() { Discard(); }
  AtomicTarget(const AtomicTarget&) = delete;
  AtomicTarget& operator=(const AtomicTarget&) = delete;

  // Creates the temporary file beside the file replaced and writes through
  // the descriptor that made it; false (Error() says why) when the folder
  // cannot take it.
  bool Open(const std::filesystem::path& target);
  bool IsOpen() const { return writer_.IsOpen(); }
  TextWriter& Writer() { return writer_; }
  const std::filesystem::path& Target() const { return target_; }
  // The temporary file (empty for a device or a pipe, and once it is gone).
  const std::filesystem::path& Temporary() const { return temp_; }

  // Flushes what was written to the disk and closes it; false (Error() says
  // why) when a write failed: the file then ends at its last whole record,
  // which holds Writer().MarkedPoints() points. Commit and KeepPartial do it
  // when it was not done.
  bool Finish();
  // Flushes the file to disk and renames it over the file replaced. False
  // (nothing replaced, what was written kept for KeepPartial) when anything
  // written failed, the temporary file's name no longer names it, or the
  // rename failed.
  bool Commit();
  // Keeps what was written (cut at its last whole record when a write
  // failed) under the first free name of PartialFileFor(the file replaced),
  // ".1", ".2", ...; never over another file. Returns where it is: the
  // temporary file itself when no such name can be made; empty when nothing
  // could be kept.
  std::filesystem::path KeepPartial();
  // Closes and removes the temporary file; the target is untouched.
  void Discard();

  const std::string& Error() const { return error_; }

 private:
  // Whether temp_ still names the file this job made.
  bool StillOurs() const;
  void CloseFile();
  std::filesystem::path target_;
  std::filesystem::path finalPath_;  // the file replaced: the target, or what its link names
  bool direct_ = false;              // a device or pipe, written in place
  std::filesystem::path temp_;
  int fd_ = -1;  // the temporary file, held until the end: a renamed-away file is still reachable
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  TextWriter writer_;
  std::string error_;
};

// The lock of a file a job writes: ".<name>.trevo-lock" beside the file
// replaced (ReplacedFile), holding a first line that says it is Trevo's, the
// job's process and the name of its temporary file. It is held with flock for
// the job's life and removed when released. A lock no job holds (its job was
// killed) is taken over, and the temporary file it names is removed; a file
// of that name that is not Trevo's lock, or a link, is left alone.
std::filesystem::path LockFileFor(const std::filesystem::path& file);

class JobLock {
 public:
  JobLock() = default;
  ~JobLock() { Release(); }
  JobLock(const JobLock&) = delete;
  JobLock& operator=(const JobLock&) = delete;

  enum class Result {
    kHeld,
    kInUse,       // another job holds the lock
    kNotOurs,     // a file of the lock's name is not Trevo's lock
    kLeftBehind,  // a lock no job holds, which this job cannot take over (Error() says why)
    kFailed,      // the lock cannot be made (Error() says why)
  };
  Result Acquire(const std::filesystem::path& file);
  // Records the job's temporary file in the lock, for the job that finds the
  // lock left behind.
  void NoteTemporary(const std::filesystem::path& temp);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The lock file of the last Acquire, held or not.
  const std::filesystem::path& LockPath() const { return lockPath_; }
  const std::string& Error() const { return error_; }

 private:
  // What the lock file says, written over it from its start.
  bool WriteContent(const std::string& temp);
  int fd_ = -1;
  std::filesystem::path lockPath_;
  std::string error_;
};

}  // namespace trevo
