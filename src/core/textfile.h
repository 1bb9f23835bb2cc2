#pragma once
// Text files as the program's files are: single-byte (Windows-1252) bytes,
// every written line ended with CR LF. A read line ends at CR LF, CR or a lone
// LF; a reader whose layout uses the line feed as its delimiter keeps the lone
// LF inside the line instead (SetLoneLfEndsLine(false)). A UTF-8 byte-order
// mark at the start of a file is skipped.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trevo {

class TextReader {
 public:
  TextReader() = default;
  explicit TextReader(const std::filesystem::path& path) { Open(path); }
  ~TextReader() { Close(); }
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  TextReader(TextReader&& other) noexcept;
  TextReader& operator=(TextReader&& other) noexcept;

  // Opens for reading; false (and Error() says why) when it cannot.
  bool Open(const std::filesystem::path& path);
  // Reads bytes held in memory as if they were a file (tests and fuzzers).
  bool OpenBytes(std::string bytes);
  bool IsOpen() const { return file_ != nullptr; }
  // True once every byte has been read (also when not open), and after a
  // read error: a caller that loops until the end then stops, and Failed()
  // tells the two apart.
  bool AtEndOfStream();
  // The next line without its line end; empty at the end.
  std::string ReadLine();
  // The same into line, whose storage is reused.
  void ReadLine(std::string& line);
  // The next lines whole, about bytes of them, into block (whose storage is
  // reused) with their line ends: a block ends after a line end, or at the
  // end of the file, and a line longer than bytes is taken whole. After a
  // read error the block ends with the last line read whole before it.
  // LineNumber() stays where it was (the lines are counted as they are cut,
  // with CutLines).
  void ReadLines(std::string& block, std::size_t bytes);
  // Everything not yet read, as it stands.
  std::string ReadAll();
  void Close();
  // Whether a lone LF ends a line (the default) or stays in it.
  void SetLoneLfEndsLine(bool ends) { loneLfEndsLine_ = ends; }
  bool LoneLfEndsLine() const { return loneLfEndsLine_; }
  // The number of the line ReadLine returned last, counted from 1 (0 before
  // the first).
  int64_t LineNumber() const { return lineNumber_; }
  // How much of the source has been read, in percent of its size when it
  // was opened; -1 when its size is not known (a pipe).
  int PercentRead() const;
  // True once reading failed (an I/O error, a vanished drive): what was read
  // after the failure is no line of the file.
  bool Failed() const { return readFailed_; }
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  int Peek();
  // More bytes into the buffer when it is used up; false at the end or
  // after a read error.
  bool Fill();
  void NoteReadError();
  static constexpr std::size_t kBufferSize = 1 << 16;
  bool Start();
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::string error_;
  std::unique_ptr<std::string> bytes_;  // what OpenBytes reads; stays put when moved
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0, len_ = 0;       // the unread bytes are buffer_[pos_, len_)
  bool loneLfEndsLine_ = true;
  bool readFailed_ = false;
  int64_t lineNumber_ = 0;
  int64_t fetched_ = 0;  // bytes taken from the file into the buffer
  int64_t size_ = -1;    // the file's size when it was opened; -1 unknown
};

// The lines of text held in memory (a block of ReadLines), found as
// ReadLine finds them, from any byte on: so that the lines of one block can
// be found on several threads, each from a share of its bytes.
class LineCutter {
 public:
  LineCutter(std::string_view text, bool loneLfEndsLine) : text_(text), lf_(loneLfEndsLine) {}
  // Where the first line that starts at or after at starts (the text's size
  // when none does).
  std::size_t LineStartFrom(std::size_t at) const;
  // The line that starts at at, without its line end, and at moved past
  // the line end.
  std::string_view NextLine(std::size_t& at) const;

 private:
  std::string_view text_;
  bool lf_;
};

enum class OpenMode { kReplace, kAppend };

// A written file. Any failed write (a full disk, a vanished folder) is kept:
// Ok() turns false, Error() says why, and Close() reports it too, so that a
// job never calls a half-written file done.
//
// A target marks the end of every whole record it hands over (Mark), with
// the number of points written so far. When a write fails, Close cuts the
// file at the last mark that reached it, so the file ends at a whole record,
// and MarkedPoints() says how many points it holds.
class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const std::filesystem::path& path, OpenMode mode) { Open(path, mode); }
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  TextWriter(TextWriter&& other) noexcept;
  TextWriter& operator=(TextWriter&& other) noexcept;

  bool Open(const std::filesystem::path& path, OpenMode mode);
  // Writes to a file already open for writing (fd, which is closed with the
  // writer); path names it in messages.
  void OpenDescriptor(int fd, const std::filesystem::path& path);
  // Writes into text instead of a file until Close (text must outlive it):
  // what a job makes ahead of writing, to be written later in order.
  void OpenText(std::string* text);
  bool IsOpen() const { return fd_ >= 0 || text_ != nullptr; }
  // The text followed by CR LF.
  bool WriteLine(std::string_view text = {});
  // The text alone (a form feed, a line built in pieces).
  bool Write(std::string_view text);
  // Everything handed over so far ends a whole record holding points points
  // in all.
  void Mark(int64_t points);
  // The points of the last mark in the file (all marked ones while no write
  // failed; after a failed write and Close, those the cut file holds).
  int64_t MarkedPoints() const { return whole_.Points; }
  // Flushes and closes (with sync, also to the disk); false when anything
  // written since Open failed.
  bool Close(bool sync = false);
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  struct RecordEnd {
    int64_t Bytes = 0;   // bytes from the start of the file
    int64_t Points = 0;  // points in them
  };
  void Start(int fd, const std::filesystem::path& path);
  void Fail(int err);
  void Fail(const char* what);
  // Writes n bytes at p to the file; false (and the writer failed) when the
  // file takes fewer.
  bool WriteOut(const char* p, std::size_t n);
  bool Flush();
  static constexpr std::size_t kBufferSize = 1 << 18;  // large files go out in large writes
  int fd_ = -1;
  std::string* text_ = nullptr;
  std::filesystem::path path_;
  std::string error_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int64_t inFile_ = 0;             // bytes the file took
  bool marked_ = false;            // Mark was called since Open
  RecordEnd whole_;                // the last record end in the file
  std::vector<RecordEnd> pending_;  // the record ends still in the buffer, in order
};

// Reads a whole file's bytes; false with a reason when it cannot.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes, std::string* error = nullptr);

// Writes a whole file so that the old one is replaced only when the new one is
// complete: written to a temporary file in the same folder, flushed, renamed.
// On failure the old file is untouched and error says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace trevo
