#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"

namespace cohort::platform {

namespace {

void fill(const struct stat& info, file_status& status) {
  status.kind = S_ISREG(info.st_mode)   ? file_kind::regular
                : S_ISDIR(info.st_mode) ? file_kind::folder
                                        : file_kind::other;
  // A read-only file or folder is honoured even for a user (such as root)
  // whom the system would let through, as Windows does with its attribute.
  status.read_only = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  status.permissions = info.st_mode & 07777;
  status.size = static_cast<std::uint64_t>(info.st_size);
  status.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool is_link(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string owner_of(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return {};
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
    return std::to_string(info.st_uid);
  return found->pw_name;
}

std::optional<std::string> stored_name(const std::string& path) {
  if (!exists(path)) return std::nullopt;
  return name_of(path);
}

bool status_of(const std::string& path, file_status& status) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  fill(info, status);
  return true;
}

bool status_of(int fd, file_status& status) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  fill(info, status);
  return true;
}

int open_for_reading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int open_for_writing(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CLOEXEC); }

int create_temporary(const std::string& prefix, std::string& name) {
  name = prefix + "XXXXXX";
  return mkstemp(name.data());
}

int create_new(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); }

long read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

long write_some(int fd, const char* bytes, std::size_t size) {
  for (;;) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put >= 0 || errno != EINTR) return put;
  }
}

bool close_file(int fd) { return ::close(fd) == 0; }

bool keep_permissions(int fd, unsigned permissions) { return fchmod(fd, permissions) == 0; }

bool flush_to_disk(int fd) { return fsync(fd) == 0; }

bool replace(const std::string& temporary, const std::string& target) {
  if (rename(temporary.c_str(), target.c_str()) != 0) return false;
  // The rename itself is on disk only once its folder is.
  const int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    ::close(folder);
  }
  return true;
}

bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0; }

bool link_file(const std::string& path, const std::string& name) {
  return linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool same_disk(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0 || first.st_dev == second.st_dev;
}

bool make_folder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

}  // namespace cohort::platform
