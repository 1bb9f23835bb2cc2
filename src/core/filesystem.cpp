#include "core/filesystem.h"

#include <algorithm>
#include <system_error>

#include "core/numbers.h"

namespace fs = std::filesystem;

namespace trevo {

bool FileSystem::FileExists(const std::string& path) const {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileSystem::FolderExists(const std::string& path) const {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

bool FileSystem::CreateFolder(const std::string& path, std::string* error) const {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !FolderExists(path)) {
    if (error) *error = ec ? ec.message() : "not a folder";
    return false;
  }
  return true;
}

bool FileSystem::CopyFile(const std::string& from, const std::string& to, bool overwrite,
                          std::string* error) const {
  std::error_code ec;
  auto opt = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  bool ok = fs::copy_file(from, to, opt, ec);
  if (!ok && error) *error = ec ? ec.message() : "the target exists already";
  return ok;
}

std::string FileSystem::GetParentFolderName(const std::string& path) const {
  return fs::path(path).parent_path().string();
}

std::string FileSystem::GetAbsolutePathName(const std::string& path) const {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return (ec ? fs::path(path) : p).lexically_normal().string();
}

std::string FileSystem::GetBaseName(const std::string& path) const {
  return fs::path(path).stem().string();
}

std::string FileSystem::GetExtensionName(const std::string& path) const {
  std::string ext = fs::path(path).extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

std::string FileSystem::BuildPath(const std::string& folder, const std::string& name) const {
  if (folder.empty()) return name;
  return (fs::path(folder) / name).string();
}

namespace {
bool Matches(std::string_view name, std::string_view pattern) {
  // "?" is any one character, "*" any run; the rest without regard to case.
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || up(pattern[p]) == up(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
}  // namespace

std::vector<std::string> FileSystem::ListFolder(const std::string& folder, const std::string& pattern) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    std::string name = it->path().filename().string();
    if (Matches(name, pattern)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool FileSystem::SameFile(const std::string& a, const std::string& b) const {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  bool same = fs::equivalent(a, b, ec);
  if (!ec) return same;
  // A file that does not exist yet is the same as another when both names
  // lead to one place.
  std::error_code ea, eb;
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && pa == pb;
}

}  // namespace trevo
