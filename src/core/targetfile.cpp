#include "core/targetfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <system_error>

namespace trevo {
namespace {

std::string Reason(int err) { return std::generic_category().message(err); }

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Whether fd is the file path names (not a link to it, not a file put in
// its place).
bool SameFile(int fd, const std::filesystem::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// The first line of every lock file; a file without it is no lock of ours.
constexpr std::string_view kLockSignature = "Trevo job lock\n";
constexpr std::string_view kTemporaryTag = "temporary ";

std::string ReadStart(int fd) {
  char buffer[4096];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool IsOurLock(const std::string& content) { return content.rfind(kLockSignature, 0) == 0; }

// A lock just made, whose job has not written it yet (or only the start of it).
bool MayBeOurLockInTheMaking(const std::string& content) {
  return content.size() < kLockSignature.size() && kLockSignature.substr(0, content.size()) == content;
}

// The temporary file a lock names (its name alone), or empty.
std::string TemporaryNamedIn(const std::string& content) {
  const std::size_t at = content.find("\n" + std::string(kTemporaryTag));
  if (at == std::string::npos) return {};
  const std::size_t begin = at + 1 + kTemporaryTag.size();
  const std::size_t end = content.find('\n', begin);
  return end == std::string::npos ? std::string() : content.substr(begin, end - begin);
}

// The temporary file of a job that was killed, named by its lock: removed
// when it has the form of a temporary file of this target, in this folder,
// and belongs to the lock's owner; anything else is left alone.
void RemoveLeftTemporary(const std::filesystem::path& folder, const std::string& name, const std::string& fileName,
                         uid_t owner) {
  const std::string prefix = "." + fileName + ".";
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0 ||
      name.find('/') != std::string::npos)
    return;
  const std::filesystem::path path = folder / name;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner) return;
  ::unlink(path.c_str());
}

// Copies the whole of the file open as fd to a file made at path, which must
// not exist; 0, or -1 with errno set.
int CopyToNewFile(int fd, const std::filesystem::path& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) return -1;
  char buffer[1 << 16];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n == 0) break;
    if (n < 0 || ::write(out, buffer, static_cast<std::size_t>(n)) != n) {
      const int err = errno ? errno : EIO;
      ::close(out);
      ::unlink(path.c_str());
      errno = err;
      return -1;
    }
    at += n;
  }
  return ::close(out);
}

}  // namespace

std::filesystem::path ReplacedFile(const std::filesystem::path& target) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(target, ec)) return target;
  std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
  return ec ? target : real;
}

std::filesystem::path PartialFileFor(const std::filesystem::path& target) {
  std::filesystem::path p = target;
  p += ".partial";
  return p;
}

// ---- AtomicTarget ----------------------------------------------------------

bool AtomicTarget::Open(const std::filesystem::path& target) {
  Discard();
  error_.clear();
  target_ = target;
  direct_ = false;
  const std::filesystem::path real = ReplacedFile(target);
  // A device or a pipe cannot be replaced: it is written directly.
  std::error_code ec;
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
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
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
  // The file is written through the descriptor that made it, never opened
  // again by its name: in a shared folder the name may come to name another
  // file.
  const int writing = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (writing < 0 || ::fstat(fd, &st) != 0) {
    error_ = Reason(errno);
    if (writing >= 0) ::close(writing);
    ::unlink(tmpl.c_str());
    ::close(fd);
    return false;
  }
  fd_ = fd;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  temp_ = tmpl;
  writer_.OpenDescriptor(writing, temp_);
  return true;
}

bool AtomicTarget::StillOurs() const {
  struct stat st {};
  return fd_ >= 0 && ::lstat(temp_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

void AtomicTarget::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool AtomicTarget::Finish() {
  if (writer_.IsOpen() && !writer_.Close(/*sync=*/!direct_)) error_ = writer_.Error();
  return error_.empty();
}

bool AtomicTarget::Commit() {
  if (direct_) return Finish();
  if (temp_.empty()) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  if (!Finish()) return false;  // what was written stays for KeepPartial
  if (!StillOurs()) {
    error_ = "its temporary file " + Quoted(temp_) + " was replaced by another file";
    return false;
  }
  if (std::rename(temp_.c_str(), finalPath_.c_str()) != 0) {
    error_ = Reason(errno);
    return false;
  }
  temp_.clear();
  CloseFile();
  return true;
}

std::filesystem::path AtomicTarget::KeepPartial() {
  if (direct_) {
    Finish();
    return {};
  }
  if (temp_.empty()) return {};
  Finish();
  const bool ours = StillOurs();
  const std::filesystem::path base = PartialFileFor(finalPath_);
  std::filesystem::path kept;
  for (int n = 0; n < 1000 && kept.empty(); ++n) {
    std::filesystem::path name = base;
    if (n > 0) name += "." + std::to_string(n);
    int r;
    if (ours) {
      r = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
      // A file system without the no-replace rename: a plain one to a name
      // that is free.
      if (r != 0 && errno == EINVAL) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(name, ec))) {
          errno = EEXIST;
        } else {
          r = std::rename(temp_.c_str(), name.c_str());
        }
      }
    } else {
      // The name was taken from under the file: what it holds is copied
      // from its descriptor.
      r = CopyToNewFile(fd_, name);
    }
    if (r == 0) {
      kept = name;
    } else if (errno != EEXIST) {
      break;
    }
  }
  // No partial name could be made: the points stay in the temporary file.
  if (kept.empty() && ours) kept = temp_;
  temp_.clear();
  CloseFile();
  return kept;
}

void AtomicTarget::Discard() {
  if (writer_.IsOpen()) writer_.Close();
  if (!temp_.empty() && StillOurs()) ::unlink(temp_.c_str());
  temp_.clear();
  CloseFile();
}

// ---- JobLock ---------------------------------------------------------------

std::filesystem::path LockFileFor(const std::filesystem::path& file) {
  const std::filesystem::path real = ReplacedFile(file);
  return real.parent_path() / ("." + real.filename().string() + ".trevo-lock");
}

bool JobLock::WriteContent(const std::string& temp) {
  std::string content(kLockSignature);
  content += "pid " + std::to_string(::getpid()) + "\n";
  if (!temp.empty()) content += std::string(kTemporaryTag) + temp + "\n";
  // Written over the old text from its start, which stays the same: a job
  // looking at the lock meanwhile still sees whose it is.
  if (::pwrite(fd_, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size()) ||
      ::ftruncate(fd_, static_cast<off_t>(content.size())) != 0) {
    error_ = Reason(errno);
    return false;
  }
  return true;
}

JobLock::Result JobLock::Acquire(const std::filesystem::path& file) {
  Release();
  error_.clear();
  const std::string fileName = ReplacedFile(file).filename().string();
  lockPath_ = LockFileFor(file);
  if (fileName.empty()) {
    error_ = "it has no file name";
    return Result::kFailed;
  }
  const char* lock = lockPath_.c_str();
  const std::filesystem::path folder = lockPath_.parent_path();
  int makingWaits = 0;
  // A lock file another job removed or replaced between our open and our
  // flock is no lock at all: try again on the new one.
  for (int attempt = 0; attempt < 50; ++attempt) {
    int fd = ::open(lock, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // Every user's job can read whose lock it is, whatever the umask.
      ::fchmod(fd, 0644);
      // Only a job looking at the new lock holds it meanwhile, for a moment.
      while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
      fd_ = fd;
      if (!WriteContent({})) {
        ::unlink(lock);
        ::close(fd_);
        fd_ = -1;
        return Result::kFailed;
      }
      return Result::kHeld;
    }
    if (errno != EEXIST) {
      error_ = Reason(errno);
      return Result::kFailed;
    }
    // There is a file of that name. It is opened without following a link,
    // and without waiting on a pipe.
    bool writable = true;
    fd = ::open(lock, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      writable = false;
      fd = ::open(lock, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
      if (errno == ENOENT) continue;  // removed meanwhile
      if (errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == EWOULDBLOCK) return Result::kNotOurs;
      error_ = errno == EACCES ? "its lock file " + Quoted(lockPath_) +
                                     " cannot be read (Permission denied); ask the owner of that file to remove it"
                               : Reason(errno);
      return Result::kFailed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return Result::kNotOurs;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      const std::string content = ReadStart(fd);
      ::close(fd);
      if (err == EWOULDBLOCK)
        return IsOurLock(content) || MayBeOurLockInTheMaking(content) ? Result::kInUse : Result::kNotOurs;
      error_ = Reason(err);
      return Result::kFailed;
    }
    if (!SameFile(fd, lockPath_)) {
      ::close(fd);
      continue;
    }
    const std::string content = ReadStart(fd);
    if (!IsOurLock(content)) {
      ::close(fd);
      // A lock is written right after it is made: its job gets a moment.
      if (MayBeOurLockInTheMaking(content) && ++makingWaits < 10) {
        ::usleep(20000);
        continue;
      }
      return Result::kNotOurs;
    }
    // Left by a job that no longer runs: taken over, and its temporary file
    // removed.
    const std::string left = TemporaryNamedIn(content);
    if (writable) {
      fd_ = fd;
      if (!WriteContent({})) {
        ::close(fd_);
        fd_ = -1;
        return Result::kFailed;
      }
      RemoveLeftTemporary(folder, left, fileName, st.st_uid);
      return Result::kHeld;
    }
    if (::unlink(lock) != 0) {
      error_ = Reason(errno);
      ::close(fd);
      return Result::kLeftBehind;
    }
    RemoveLeftTemporary(folder, left, fileName, st.st_uid);
    ::close(fd);
  }
  error_ = "its lock file " + Quoted(lockPath_) + " keeps changing";
  return Result::kFailed;
}

void JobLock::NoteTemporary(const std::filesystem::path& temp) {
  if (fd_ >= 0) WriteContent(temp.filename().string());
}

void JobLock::Release() {
  if (fd_ < 0) return;
  if (SameFile(fd_, lockPath_)) ::unlink(lockPath_.c_str());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace trevo
