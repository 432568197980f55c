// What differs between Linux and Windows in reading and replacing files.
// Paths are UTF-8. A call that fails answers false (or -1) and leaves the
// reason in errno, whatever the system's own way of telling it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cohort::platform {

enum class file_kind { missing, regular, folder, other };

struct file_status {
  file_kind kind = file_kind::missing;
  // Linux: no write bit for anyone; Windows: the read-only attribute. A
  // folder is never read-only on Windows, where the attribute means nothing.
  bool read_only = false;
  unsigned permissions = 0;  // the mode bits a replacing file takes over; none on Windows
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // since the epoch, as finely as the system keeps it
};

// True when something (even a dangling link) has this name.
bool exists(const std::string& path);
bool is_link(const std::string& path);
// The name of the user who owns the file; empty when it cannot be told.
std::string owner_of(const std::string& path);
// The last part of the path as the folder spells it, when it exists: on
// Windows, where names match in any case, it may differ from the path's.
std::optional<std::string> stored_name(const std::string& path);
bool status_of(const std::string& path, file_status& status);
bool status_of(int fd, file_status& status);

// Open for reading bytes as they are, not inherited by child processes.
int open_for_reading(const std::string& path);
// An existing file open for writing bytes as they are, not inherited.
int open_for_writing(const std::string& path);
// A new empty file named `prefix` and six letters, open for writing bytes as
// they are; `name` receives its path.
int create_temporary(const std::string& prefix, std::string& name);
// A file that must not exist yet, made and opened for writing; -1 with
// EEXIST when something has the name.
int create_new(const std::string& path);
long read_some(int fd, char* buffer, std::size_t size);
long write_some(int fd, const char* bytes, std::size_t size);
bool close_file(int fd);

bool keep_permissions(int fd, unsigned permissions);
bool flush_to_disk(int fd);
// Puts `temporary` in place of `target` (which may exist) in one step that
// is on disk when it returns.
bool replace(const std::string& temporary, const std::string& target);
bool remove_file(const std::string& path);
// A second name `name` for the file at `path` (a link's target, not the
// link), where the disk allows it; false with EEXIST when the name is taken.
bool link_file(const std::string& path, const std::string& name);
// True when both are on one disk, or either cannot be looked at.
bool same_disk(const std::string& a, const std::string& b);
bool make_folder(const std::string& path);

}  // namespace cohort::platform
