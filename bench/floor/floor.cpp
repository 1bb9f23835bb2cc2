// The floor: the least a program must do to convert a delimited file of
// packed DMS NAD83 points to UTM zone 15 metres in the standard layout,
// written byte for byte as trevo writes it for
//   trevo -Q SOURCE TARGET -SP1 -SUE -SF2 -TP2 -TUM -TF2 -A1
// and nothing more. The benches time trevo against it on the same threads.
//
//   floor [-t THREADS] SOURCE TARGET
//
// The source is read in blocks of about 4 MB cut at line ends; each block's
// lines are split between the threads (one PROJ context each, kept for the
// run), and the blocks are written in order to a temporary file that is
// synced and renamed over TARGET at the end. With more than one thread the
// main thread reads the next block and writes the one before while the
// others convert; with one, it does everything itself.
//
// It knows only plain records: a line without a comma, or a first record of
// headings, is passed by as trevo passes it by, but any record trevo would
// read another way, refuse or number itself (quotes, a number it reads
// leniently, no coordinates, a point outside the state, no point number, a
// byte that is not printable ASCII) stops the floor with exit status 3 and a
// line that says where, leaving no target. Its output then means nothing,
// and it says so rather than writing something different.
#include <proj.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
constexpr double kUsFoot = 1200.0 / 3937.0;
constexpr std::size_t kBlockBytes = 4u << 20;
// The state's area and its margin, from the catalogue.
constexpr double kSouth = 43.5, kNorth = 49.5, kWest = -97.5, kEast = -89.5, kMargin = 0.4;
// The catalogue's UTM zone 15 on NAD83, as the engine defines it.
constexpr const char* kUtm15 = "+proj=utm +zone=15 +ellps=GRS80 +units=m";
constexpr std::string_view kTagLine =
    "$Trevo#1M$ NAD83 Universal Transverse Mercator Zone 15 NAD83 (Meters)\r\n";

// The temporary target while there is one: it goes when the floor stops.
std::string gTemp;

[[noreturn]] void Stop(int status) {
  if (!gTemp.empty()) ::unlink(gTemp.c_str());
  std::exit(status);
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "floor: %s\n", why.c_str());
  Stop(2);
}

// Why a record is not one the floor knows; null when it is.
using Refusal = const char*;

// "[blanks][-]digits[.digits]" filling the whole field, or a field of blanks
// (0): the numbers trevo reads where they stand.
Refusal PlainNumber(std::string_view f, double& out) {
  std::size_t k = 0;
  while (k < f.size() && f[k] == ' ') ++k;
  if (k == f.size()) {
    out = 0;
    return nullptr;
  }
  const std::size_t start = k;
  if (f[k] == '-') ++k;
  std::size_t digits = 0;
  bool point = false;
  for (; k < f.size(); ++k) {
    if (f[k] >= '0' && f[k] <= '9') {
      ++digits;
    } else if (f[k] == '.' && !point) {
      point = true;
    } else {
      return "a number the floor does not read";
    }
  }
  if (digits == 0 || digits > 17) return "a number the floor does not read";
  const auto [ptr, ec] = std::from_chars(f.data() + start, f.data() + f.size(), out, std::chars_format::fixed);
  if (ec != std::errc() || ptr != f.data() + f.size() || !std::isfinite(out)) return "a number the floor does not read";
  return nullptr;
}

// Decimal degrees of a packed DDDMMSS.sss angle (DD.MMSSsss below 200).
std::optional<double> Unpack(double value) {
  const double sign = std::signbit(value) ? -1.0 : 1.0;
  double a = std::fabs(value);
  if (a < 200) a *= 10000;
  a = std::round(a * 1e8) / 1e8;
  const double deg = std::floor(a / 10000);
  const double min = std::floor((a - deg * 10000) / 100);
  const double sec = a - deg * 10000 - min * 100;
  if (min >= 60 || sec >= 60) return std::nullopt;
  return sign * (deg + min / 60 + sec / 3600);
}

// A length with three decimals, the sign only when a digit is not zero.
Refusal Put(std::string& out, double v) {
  if (!(std::fabs(v) < 1e12)) return "a value too large";
  char buf[48];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 3);
  if (ec != std::errc()) return "a value too large";
  const std::string_view digits(buf, static_cast<std::size_t>(end - buf));
  if (v < 0 && digits.find_first_not_of("0.") != std::string_view::npos) out += '-';
  out += digits;
  return nullptr;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool HasDigit(std::string_view s) { return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

struct Converter {
  PJ_CONTEXT* ctx = nullptr;
  PJ* utm = nullptr;
  Converter() {
    ctx = proj_context_create();
    proj_context_set_enable_network(ctx, 0);
    proj_log_level(ctx, PJ_LOG_NONE);
    utm = proj_create(ctx, kUtm15);
    if (!utm) Fail("PROJ cannot make " + std::string(kUtm15));
  }
  ~Converter() {
    proj_destroy(utm);
    proj_context_destroy(ctx);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // One line (without its line end) onto out. firstRecord: the line may be
  // the file's first with a comma, which trevo passes by as headings when
  // its coordinates hold no digit.
  Refusal Line(std::string_view line, std::string& out, bool& firstRecord) {
    if (line.find(',') == std::string_view::npos) return nullptr;
    if (line.substr(0, 7) == "$Trevo#") return nullptr;
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == '"')
        return "a byte the floor does not handle";
    std::string_view f[8];
    std::string_view rest = line;
    for (int i = 0; i < 7; ++i) {
      const std::size_t comma = rest.find(',');
      f[i] = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      if (comma == std::string_view::npos) {
        for (int j = i + 1; j < 8; ++j) f[j] = {};
        break;
      }
      if (i == 6) f[7] = rest;
    }
    const bool first = std::exchange(firstRecord, false);
    if (first && !HasDigit(f[0]) && !HasDigit(f[1])) return nullptr;
    double y = 0, x = 0, elevation = 0, geoid = 0, ellipsoid = 0;
    if (Refusal r = PlainNumber(f[0], y)) return r;
    if (Refusal r = PlainNumber(f[1], x)) return r;
    if (Refusal r = PlainNumber(f[4], elevation)) return r;
    if (Refusal r = PlainNumber(f[5], geoid)) return r;
    if (Refusal r = PlainNumber(f[6], ellipsoid)) return r;
    if (y == 0 || x == 0) return "no coordinates";
    const std::string_view name = Trimmed(f[2]), number = Trimmed(f[3]);
    if (number.empty()) return "no point number";

    const auto lat = Unpack(y);
    const auto lon = Unpack(-std::fabs(x));
    if (!lat || !lon || !(std::fabs(*lat) <= 90) || !(std::fabs(*lon) <= 180)) return "not an angle";
    PJ_COORD c = proj_coord(0, 0, 0, 0);
    c.lp.phi = *lat * kDeg;
    c.lp.lam = -std::fabs(*lon) * kDeg;
    const double phi = c.lp.phi / kDeg, lam = c.lp.lam / kDeg;
    if (!(phi >= kSouth - kMargin && phi <= kNorth + kMargin && lam >= kWest - kMargin && lam <= kEast + kMargin))
      return "outside the state";
    proj_errno_reset(utm);
    const PJ_COORD xy = proj_trans(utm, PJ_FWD, c);
    if (xy.xy.x == HUGE_VAL || !std::isfinite(xy.xy.x) || !std::isfinite(xy.xy.y)) return "not converted";

    if (Refusal r = Put(out, xy.xy.y)) return r;
    out += ',';
    if (Refusal r = Put(out, xy.xy.x)) return r;
    out += ',';
    out += name;
    out += ',';
    out += number;
    out += ',';
    for (double length : {elevation, geoid, ellipsoid}) {
      if (length != 0)
        if (Refusal r = Put(out, length * kUsFoot)) return r;
      out += ',';
    }
    out += f[7];
    out += "\r\n";
    return nullptr;
  }
};

// A thread's share of a block: its lines in, their target lines out, and
// where it stopped when it met a record it does not know.
struct Share {
  std::string_view In;
  std::string Out;
  Refusal Why = nullptr;
  std::size_t At = 0;  // offset in In of the line refused
  bool First = false;
};

// The lines of text, each without its line end, to out; a lone CR is refused.
void ConvertShare(Converter& conv, Share& s) {
  s.Out.clear();
  s.Why = nullptr;
  std::string_view in = s.In;
  std::size_t at = 0;
  while (at < in.size()) {
    std::size_t nl = in.find('\n', at);
    if (nl == std::string_view::npos) nl = in.size();
    std::string_view line = in.substr(at, nl - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) {
      s.Why = "a carriage return inside a line";
    } else {
      s.Why = conv.Line(line, s.Out, s.First);
    }
    if (s.Why) {
      s.At = at;
      return;
    }
    at = nl + 1;
  }
}

struct Block {
  std::string Text;          // whole lines, the last one's end included (but at the end of the file)
  long long FirstLine = 1;   // the number of its first line in the source
  std::vector<Share> Shares;
};

class Files {
 public:
  Files(const char* source, const char* target) : target_(target), temp_(std::string(target) + ".floor-tmp") {
    in_ = ::open(source, O_RDONLY);
    if (in_ < 0) Fail(std::string("cannot open ") + source + ": " + std::strerror(errno));
    out_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out_ < 0) Fail("cannot make " + temp_ + ": " + std::strerror(errno));
    gTemp = temp_;
  }
  ~Files() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
  }

  // The next block's whole lines into b; false at the end of the file.
  bool Read(Block& b, long long& line) {
    b.Text.swap(carry_);
    carry_.clear();
    while (!eof_ && b.Text.size() < kBlockBytes) {
      const std::size_t had = b.Text.size();
      b.Text.resize(had + kBlockBytes);
      const ssize_t n = ::read(in_, b.Text.data() + had, kBlockBytes);
      if (n < 0) Fail(std::string("cannot read the source: ") + std::strerror(errno));
      b.Text.resize(had + static_cast<std::size_t>(n));
      if (n == 0) eof_ = true;
    }
    if (!eof_) {
      const std::size_t nl = b.Text.rfind('\n');
      if (nl == std::string::npos) Fail("a line longer than a block");
      carry_.assign(b.Text, nl + 1);
      b.Text.resize(nl + 1);
    }
    b.FirstLine = line;
    line += std::count(b.Text.begin(), b.Text.end(), '\n');
    return !b.Text.empty();
  }

  void Write(std::string_view s) {
    while (!s.empty()) {
      const ssize_t n = ::write(out_, s.data(), s.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("cannot write " + temp_ + ": " + std::strerror(errno));
      }
      s.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void Finish() {
    if (::fsync(out_) != 0 || ::close(out_) != 0) Fail("cannot write " + temp_ + ": " + std::strerror(errno));
    out_ = -1;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail("cannot rename " + temp_ + ": " + std::strerror(errno));
    gTemp.clear();
  }

 private:
  std::string target_, temp_;
  int in_ = -1, out_ = -1;
  bool eof_ = false;
  std::string carry_;
};

// Cuts a block's text into n shares at line ends.
void Split(Block& b, unsigned n, bool firstBlock) {
  b.Shares.resize(n);
  std::string_view text = b.Text;
  std::size_t from = 0;
  for (unsigned i = 0; i < n; ++i) {
    std::size_t to = text.size() * (i + 1) / n;
    if (i + 1 < n && to > from) {
      const std::size_t nl = text.find('\n', to == 0 ? 0 : to - 1);
      to = nl == std::string_view::npos ? text.size() : nl + 1;
    } else if (i + 1 == n) {
      to = text.size();
    }
    to = std::max(to, from);
    b.Shares[i].In = text.substr(from, to - from);
    b.Shares[i].First = firstBlock && i == 0;
    from = to;
  }
}

// Writes a converted block, or stops at its first refused record.
void Emit(Files& files, Block& b, bool& firstPending) {
  for (const Share& s : b.Shares) {
    if (s.Why) {
      const std::size_t offset = static_cast<std::size_t>(s.In.data() - b.Text.data()) + s.At;
      const long long line = b.FirstLine + std::count(b.Text.begin(), b.Text.begin() + static_cast<long>(offset), '\n');
      std::fprintf(stderr, "floor: line %lld: %s; the floor converts only plain records, so it wrote nothing\n", line,
                   s.Why);
      Stop(3);
    }
    files.Write(s.Out);
  }
  // A block of no records leaves the heading check to the next.
  if (firstPending) firstPending = std::all_of(b.Shares.begin(), b.Shares.end(), [](const Share& s) { return s.First; });
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  int a = 1;
  if (a + 1 < argc && std::strcmp(argv[a], "-t") == 0) {
    threads = static_cast<unsigned>(std::max(1, std::atoi(argv[a + 1])));
    a += 2;
  }
  if (argc - a != 2) {
    std::fprintf(stderr, "usage: floor [-t THREADS] SOURCE TARGET\n");
    return 2;
  }
  struct stat st {};
  if (::stat(argv[a + 1], &st) == 0) Fail(std::string(argv[a + 1]) + " exists; the floor replaces no file");
  Files files(argv[a], argv[a + 1]);
  files.Write(kTagLine);
  long long line = 1;
  bool firstPending = true;

  if (threads == 1) {
    Converter conv;
    Block b;
    while (files.Read(b, line)) {
      Split(b, 1, firstPending);
      ConvertShare(conv, b.Shares[0]);
      Emit(files, b, firstPending);
    }
    files.Finish();
    return 0;
  }

  // Two blocks: the threads convert one while this thread writes the one
  // before and reads the next.
  Block blocks[2];
  int current = 0;
  bool have = files.Read(blocks[0], line);
  if (have) Split(blocks[0], threads, firstPending);
  std::atomic<bool> done{false};
  std::barrier sync(static_cast<std::ptrdiff_t>(threads) + 1);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      Converter conv;
      for (;;) {
        sync.arrive_and_wait();  // a block is ready, or the run is over
        if (done.load()) return;
        ConvertShare(conv, blocks[current].Shares[t]);
        sync.arrive_and_wait();  // the block is converted
      }
    });
  }
  bool pendingWrite = false;
  while (have) {
    sync.arrive_and_wait();  // the threads start on blocks[current]
    Block& prev = blocks[current ^ 1];
    if (pendingWrite) Emit(files, prev, firstPending);
    const bool nextHave = files.Read(prev, line);
    sync.arrive_and_wait();  // blocks[current] converted
    if (nextHave) {
      // The next block may hold the file's first record only when no block
      // before it held one.
      const bool firstNext = firstPending && std::all_of(blocks[current].Shares.begin(), blocks[current].Shares.end(),
                                                   [](const Share& s) { return s.First; });
      Split(prev, threads, firstNext);
    }
    pendingWrite = true;
    current ^= 1;
    have = nextHave;
  }
  if (pendingWrite) Emit(files, blocks[current ^ 1], firstPending);
  done.store(true);
  sync.arrive_and_wait();
  for (auto& t : pool) t.join();
  files.Finish();
  return 0;
}
