#include "core/targetfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace trevo {
namespace {
std::string Reason(int err) { return std::generic_category().message(err); }
}  // namespace

std::filesystem::path PartialFileFor(const std::filesystem::path& target) {
  std::filesystem::path p = target;
  p += ".partial";
  return p;
}

bool AtomicTarget::Open(const std::filesystem::path& target) {
  Discard();
  error_.clear();
  target_ = target;
  direct_ = false;
  // A link is followed: the file it names is the one replaced.
  std::error_code ec;
  std::filesystem::path real = target;
  if (std::filesystem::is_symlink(target, ec)) {
    real = std::filesystem::weakly_canonical(target, ec);
    if (ec) real = target;
  }
  // A device or a pipe cannot be replaced: it is written directly.
  const std::filesystem::file_status st0 = std::filesystem::status(real, ec);
  if (!ec && std::filesystem::exists(st0) && !std::filesystem::is_regular_file(st0)) {
    direct_ = true;
    if (!writer_.Open(real, OpenMode::kReplace)) {
      error_ = writer_.Error();
      return false;
    }
    return true;
  }
  finalPath_ = real;
  std::filesystem::path folder = real.parent_path();
  if (folder.empty()) folder = ".";
  std::string tmpl = (folder / ("." + real.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    error_ = Reason(errno);
    return false;
  }
  // The finished file gets the permissions of the one it replaces, or the
  // ordinary ones of a new file.
  struct stat st {};
  mode_t mode = 0;
  if (::stat(real.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  temp_ = tmpl;
  if (!writer_.Open(temp_, OpenMode::kReplace)) {
    error_ = writer_.Error();
    std::remove(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

bool AtomicTarget::Commit() {
  if (direct_) {
    const bool ok = writer_.Close();
    if (!ok) error_ = writer_.Error();
    return ok;
  }
  if (temp_.empty()) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  if (writer_.IsOpen() && !writer_.Close(/*sync=*/true)) error_ = writer_.Error();
  if (!error_.empty()) return false;  // the temporary file stays for KeepPartial
  if (std::rename(temp_.c_str(), finalPath_.c_str()) != 0) {
    error_ = Reason(errno);
    return false;
  }
  temp_.clear();
  return true;
}

bool AtomicTarget::KeepPartial() {
  if (direct_) {
    writer_.Close();
    return false;
  }
  if (temp_.empty()) return false;
  if (writer_.IsOpen()) writer_.Close(/*sync=*/true);
  const bool kept = std::rename(temp_.c_str(), PartialFileFor(target_).c_str()) == 0;
  if (!kept) std::remove(temp_.c_str());
  temp_.clear();
  return kept;
}

void AtomicTarget::Discard() {
  if (writer_.IsOpen()) writer_.Close();
  if (!temp_.empty()) std::remove(temp_.c_str());
  temp_.clear();
}

JobLock::Result JobLock::Acquire(const std::filesystem::path& file) {
  Release();
  error_.clear();
  std::filesystem::path lock = file;
  lock += ".lock";
  // A lock file another job removed between our open and our lock is no
  // lock at all: try again on the new one.
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      error_ = Reason(errno);
      return Result::kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) return Result::kInUse;
      error_ = Reason(err);
      return Result::kFailed;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(lock.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      fd_ = fd;
      lockPath_ = lock;
      return Result::kHeld;
    }
    ::close(fd);
  }
  error_ = "the lock file keeps changing";
  return Result::kFailed;
}

void JobLock::Release() {
  if (fd_ < 0) return;
  ::unlink(lockPath_.c_str());
  ::close(fd_);
  fd_ = -1;
  lockPath_.clear();
}

}  // namespace trevo
