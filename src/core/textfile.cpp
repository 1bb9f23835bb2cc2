#include "core/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace trevo {
namespace {
std::string Reason(int err) { return std::generic_category().message(err); }
}  // namespace

// ---- TextReader ----------------------------------------------------------

TextReader::TextReader(TextReader&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)),
      bytes_(std::move(other.bytes_)),
      buffer_(std::move(other.buffer_)),
      pos_(other.pos_),
      len_(other.len_),
      loneLfEndsLine_(other.loneLfEndsLine_),
      readFailed_(other.readFailed_),
      lineNumber_(other.lineNumber_),
      fetched_(other.fetched_),
      size_(other.size_) {}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
    bytes_ = std::move(other.bytes_);
    buffer_ = std::move(other.buffer_);
    pos_ = other.pos_;
    len_ = other.len_;
    loneLfEndsLine_ = other.loneLfEndsLine_;
    readFailed_ = other.readFailed_;
    lineNumber_ = other.lineNumber_;
    fetched_ = other.fetched_;
    size_ = other.size_;
  }
  return *this;
}

bool TextReader::Open(const std::filesystem::path& path) {
  Close();
  path_ = path;
  error_.clear();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error_ = "it is a folder, not a file";
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    error_ = Reason(errno);
    return false;
  }
  return Start();
}

bool TextReader::OpenBytes(std::string bytes) {
  Close();
  path_ = "(memory)";
  error_.clear();
  bytes_ = std::make_unique<std::string>(std::move(bytes));
  // fmemopen refuses a buffer of no size.
  file_ = bytes_->empty() ? std::fopen("/dev/null", "rb") : fmemopen(bytes_->data(), bytes_->size(), "rb");
  if (!file_) {
    error_ = Reason(errno);
    return false;
  }
  return Start();
}

bool TextReader::Start() {
  lineNumber_ = 0;
  fetched_ = 0;
  size_ = -1;
  if (bytes_) {
    size_ = static_cast<int64_t>(bytes_->size());
  } else {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    if (!ec && std::filesystem::is_regular_file(path_, ec)) size_ = static_cast<int64_t>(size);
  }
  readFailed_ = false;
  loneLfEndsLine_ = true;  // a file read before may have had it otherwise
  pos_ = len_ = 0;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  // A UTF-8 byte-order mark is no text of the file.
  if (Fill() && len_ >= 3 && static_cast<unsigned char>(buffer_[0]) == 0xEF &&
      static_cast<unsigned char>(buffer_[1]) == 0xBB && static_cast<unsigned char>(buffer_[2]) == 0xBF)
    pos_ = 3;
  return true;
}

void TextReader::NoteReadError() {
  if (error_.empty()) error_ = Reason(errno ? errno : EIO);
  readFailed_ = true;
}

bool TextReader::Fill() {
  if (pos_ < len_) return true;
  pos_ = len_ = 0;
  if (!file_ || readFailed_) return false;
  len_ = std::fread(buffer_.get(), 1, kBufferSize, file_);
  fetched_ += static_cast<int64_t>(len_);
  if (len_ == 0 && std::ferror(file_)) NoteReadError();
  return len_ > 0;
}

int TextReader::Peek() {
  if (!Fill()) return EOF;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool TextReader::AtEndOfStream() { return Peek() == EOF; }

int TextReader::PercentRead() const {
  if (size_ <= 0) return -1;
  const int64_t read = fetched_ - static_cast<int64_t>(len_ - pos_);
  return static_cast<int>(std::clamp<int64_t>(read * 100 / size_, 0, 100));
}

std::string TextReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

namespace {

// The first CR in [p, end), or LF when a lone LF ends a line; end when there
// is none. Eight bytes at a time while none of them is either.
const char* LineEnd(const char* p, const char* end, bool lf) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  constexpr uint64_t kCr = kOnes * '\r', kLf = kOnes * '\n';
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const uint64_t cr = word ^ kCr, nl = word ^ kLf;
    // A byte of cr or nl is zero where the text holds a CR or an LF.
    const uint64_t found = ((cr - kOnes) & ~cr) | (lf ? ((nl - kOnes) & ~nl) : 0);
    if (found & kHighs) break;
    p += 8;
  }
  while (p != end && *p != '\r' && !(*p == '\n' && lf)) ++p;
  return p;
}

}  // namespace

void TextReader::ReadLine(std::string& line) {
  line.clear();
  if (!file_ || readFailed_) return;
  while (Fill()) {
    const char* begin = buffer_.get() + pos_;
    const char* end = buffer_.get() + len_;
    const char* p = LineEnd(begin, end, loneLfEndsLine_);
    line.append(begin, p);
    pos_ += static_cast<std::size_t>(p - begin);
    if (p == end) continue;
    ++pos_;
    // CR LF is one line end.
    if (*p == '\r' && Fill() && buffer_[pos_] == '\n') ++pos_;
    break;
  }
  ++lineNumber_;
}

namespace {

// Whether the first n bytes of text (n > 0) end with a line end.
bool EndsLine(const std::string& text, std::size_t n, bool lf) {
  const char c = text[n - 1];
  if (c == '\r') return true;
  return c == '\n' && (lf || (n >= 2 && text[n - 2] == '\r'));
}

}  // namespace

void TextReader::ReadLines(std::string& block, std::size_t bytes) {
  block.clear();
  if (!file_ || readFailed_) return;
  while (block.size() < bytes && Fill()) {
    const std::size_t n = std::min(len_ - pos_, bytes - block.size());
    block.append(buffer_.get() + pos_, n);
    pos_ += n;
  }
  // On to the end of the line the block stopped in.
  while (!block.empty() && !EndsLine(block, block.size(), loneLfEndsLine_) && Fill()) {
    const char* begin = buffer_.get() + pos_;
    const char* end = buffer_.get() + len_;
    const char* p = LineEnd(begin, end, loneLfEndsLine_);
    if (p != end) ++p;
    block.append(begin, p);
    pos_ += static_cast<std::size_t>(p - begin);
  }
  // CR LF is one line end, never split between two blocks.
  if (!block.empty() && block.back() == '\r' && Fill() && buffer_[pos_] == '\n') {
    block += '\n';
    ++pos_;
  }
  if (!readFailed_) return;
  // What was read of the line the error tore is no line of the file, nor is
  // a line whose CR may have lost its LF to it.
  std::size_t keep = block.size();
  if (keep > 0 && block[keep - 1] == '\r') --keep;
  while (keep > 0 && !EndsLine(block, keep, loneLfEndsLine_)) --keep;
  block.resize(keep);
}

std::string TextReader::ReadAll() {
  std::string all;
  if (!file_ || readFailed_) return all;
  while (Fill()) {
    all.append(buffer_.get() + pos_, len_ - pos_);
    pos_ = len_;
  }
  return all;
}

void TextReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  pos_ = len_ = 0;
}

// ---- LineCutter ----------------------------------------------------------

namespace {

// Past the line end at end (the text's size at the end of the text).
std::size_t PastLineEnd(std::string_view text, std::size_t end) {
  if (end >= text.size()) return text.size();
  return text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
}

}  // namespace

std::size_t LineCutter::LineStartFrom(std::size_t at) const {
  const std::size_t n = text_.size();
  if (at == 0 || at >= n) return std::min(at, n);
  const char before = text_[at - 1];
  if (before == '\r') return text_[at] == '\n' ? at + 1 : at;
  if (before == '\n' && (lf_ || (at >= 2 && text_[at - 2] == '\r'))) return at;
  // Inside a line: the next one starts past its end.
  const char* p = LineEnd(text_.data() + at, text_.data() + n, lf_);
  return PastLineEnd(text_, static_cast<std::size_t>(p - text_.data()));
}

std::string_view LineCutter::NextLine(std::size_t& at) const {
  const char* begin = text_.data() + at;
  const char* p = LineEnd(begin, text_.data() + text_.size(), lf_);
  at = PastLineEnd(text_, static_cast<std::size_t>(p - text_.data()));
  return std::string_view(begin, static_cast<std::size_t>(p - begin));
}

// ---- TextWriter ----------------------------------------------------------

TextWriter::~TextWriter() { Close(); }

TextWriter::TextWriter(TextWriter&& other) noexcept { *this = std::move(other); }

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    text_ = std::exchange(other.text_, nullptr);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
    inFile_ = other.inFile_;
    marked_ = other.marked_;
    whole_ = other.whole_;
    pending_ = std::move(other.pending_);
  }
  return *this;
}

void TextWriter::Start(int fd, const std::filesystem::path& path) {
  fd_ = fd;
  path_ = path;
  error_.clear();
  used_ = 0;
  inFile_ = 0;
  marked_ = false;
  whole_ = RecordEnd{};
  pending_.clear();
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
}

bool TextWriter::Open(const std::filesystem::path& path, OpenMode mode) {
  Close();
  path_ = path;
  error_.clear();
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == OpenMode::kAppend ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error_ = Reason(errno);
    return false;
  }
  Start(fd, path);
  return true;
}

void TextWriter::OpenDescriptor(int fd, const std::filesystem::path& path) {
  Close();
  Start(fd, path);
}

void TextWriter::OpenText(std::string* text) {
  Close();
  path_.clear();
  error_.clear();
  text_ = text;
}

void TextWriter::Fail(int err) {
  if (error_.empty()) error_ = Reason(err);
}

void TextWriter::Fail(const char* what) {
  if (error_.empty()) error_ = what;
}

bool TextWriter::WriteOut(const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(fd_, p, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      break;
    }
    inFile_ += done;
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  // The record ends that reached the file.
  std::size_t reached = 0;
  while (reached < pending_.size() && pending_[reached].Bytes <= inFile_) whole_ = pending_[reached++];
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(reached));
  return n == 0;
}

bool TextWriter::Flush() {
  const std::size_t n = std::exchange(used_, 0);
  return WriteOut(buffer_.get(), n);
}

bool TextWriter::Write(std::string_view text) {
  if (text_) {
    text_->append(text);
    return true;
  }
  if (fd_ < 0) {
    Fail("the file is not open");
    return false;
  }
  if (!error_.empty()) return false;
  // The buffer is filled to the brim before it goes out, so that the file
  // is written in the same pieces however the text is handed over: a job
  // that fails on a full disk stops at the same byte on one thread or many.
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
    if (used_ == kBufferSize && !Flush()) return false;
  }
  return true;
}

bool TextWriter::WriteLine(std::string_view text) {
  return Write(text) && Write("\r\n");
}

void TextWriter::Mark(int64_t points) {
  // After a failed write the file's end is no record's end.
  if (fd_ < 0 || !error_.empty()) return;
  marked_ = true;
  const RecordEnd end{inFile_ + static_cast<int64_t>(used_), points};
  if (used_ == 0 && pending_.empty()) {
    whole_ = end;
  } else {
    pending_.push_back(end);
  }
}

bool TextWriter::Close(bool sync) {
  text_ = nullptr;
  if (fd_ < 0) return error_.empty();
  if (error_.empty()) Flush();
  if (sync && error_.empty() && ::fsync(fd_) != 0) Fail(errno);
  // A file that did not take everything ends at its last whole record; what
  // came after it is lost with the write that failed.
  if (!error_.empty() && marked_) {
    pending_.clear();
    if (inFile_ > whole_.Bytes && ::ftruncate(fd_, whole_.Bytes) == 0) inFile_ = whole_.Bytes;
  }
  if (::close(fd_) != 0) Fail(errno);
  fd_ = -1;
  used_ = 0;
  return error_.empty();
}

// ---- whole files -----------------------------------------------------------

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes, std::string* error) {
  TextReader r;
  if (!r.Open(path)) {
    if (error) *error = r.Error();
    return false;
  }
  bytes = r.ReadAll();
  if (r.Failed()) {
    if (error) *error = r.Error();
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::string tmpl = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return fail(Reason(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmpl.c_str());
      return fail(Reason(err));
    }
    done += static_cast<std::size_t>(n);
  }
  // Keep the permissions of the file being replaced, or ordinary ones.
  struct stat st {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    return fail(Reason(err));
  }
  if (std::rename(tmpl.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    return fail(Reason(err));
  }
  return true;
}

}  // namespace trevo
