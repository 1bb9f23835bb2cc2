#pragma once
// The stored user-defined project (code 263): a small key=value text file in
// the per-user data folder, written through a temporary file and a rename so
// that a crash never leaves half a project behind.

#include <optional>
#include <string>

#include "engine/engine.h"

namespace trevo::engine {

// The project in path; nullopt when the file is missing or unreadable or its
// values are out of range (the project then counts as not selected).
std::optional<UserProject> LoadUserProject(const std::string& path);

// Writes the project; false with a reason in error when it cannot.
bool SaveUserProject(const std::string& path, const UserProject& project, std::string& error);

// Empty when the project's parameters can define a projection, else why not.
std::string CheckUserProject(const UserProject& project);

}  // namespace trevo::engine
