// Paths are UTF-8 strings throughout the program; these turn them into the
// system's own paths and cut them into folder and name. On Windows both '/'
// and '\' part a path, and a path made from a plain std::string would be
// read in the ANSI code page, so every std::filesystem::path is made here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cohort::platform {

std::filesystem::path fs_path(std::string_view utf8);
std::string utf8_of(const std::filesystem::path& path);

bool is_separator(char c);
// "a/b" for "a/b/c.CSV"; "." when there is no folder part.
std::string folder_of(const std::string& path);
// "c.CSV" for "a/b/c.CSV".
std::string name_of(const std::string& path);

// Whether two paths name one existing file or folder, however spelt (a
// link, another case where the system ignores case, a trailing separator).
bool same_file(const std::string& a, const std::string& b);

}  // namespace cohort::platform
