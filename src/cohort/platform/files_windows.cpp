#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <random>

#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"

namespace cohort::platform {

namespace {

std::wstring wide(const std::string& path) { return fs_path(path).wstring(); }

// The errno that tells the same reason as a Windows error.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
  }
}

bool failed() {
  errno = errno_of(GetLastError());
  return false;
}

// FILETIME counts 100 ns from 1601.
std::int64_t nanoseconds_since_epoch(FILETIME time) {
  constexpr std::int64_t epoch_in_filetime = 116444736000000000;
  const std::int64_t ticks = static_cast<std::int64_t>(ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart);
  return (ticks - epoch_in_filetime) * 100;
}

void fill(DWORD attributes, DWORD size_high, DWORD size_low, FILETIME written, file_status& status) {
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.kind = folder ? file_kind::folder : file_kind::regular;
  status.read_only = !folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.permissions = 0;
  status.size = (static_cast<std::uint64_t>(size_high) << 32) | size_low;
  status.modified_ns = nanoseconds_since_epoch(written);
}

unsigned int chunk(std::size_t size) { return static_cast<unsigned int>(size < INT_MAX ? size : INT_MAX); }

}  // namespace

bool exists(const std::string& path) { return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool is_link(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string owner_of(const std::string& path) {
  std::wstring name_of_file = wide(path);
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(name_of_file.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return {};
  wchar_t name[256], domain[256];
  DWORD name_size = 256, domain_size = 256;
  SID_NAME_USE use;
  const bool found = LookupAccountSidW(nullptr, owner, name, &name_size, domain, &domain_size, &use);
  LocalFree(descriptor);
  return found ? utf8_of(std::filesystem::path(name)) : std::string();
}

std::optional<std::string> stored_name(const std::string& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(wide(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return utf8_of(std::filesystem::path(found.cFileName));
}

bool status_of(const std::string& path, file_status& status) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return failed();
  fill(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime, status);
  return true;
}

bool status_of(int fd, file_status& status) {
  BY_HANDLE_FILE_INFORMATION info;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  if (!GetFileInformationByHandle(handle, &info)) return failed();
  fill(info.dwFileAttributes, info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime, status);
  return true;
}

int open_for_reading(const std::string& path) {
  return _wopen(wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int open_for_writing(const std::string& path) {
  return _wopen(wide(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

int create_temporary(const std::string& prefix, std::string& name) {
  constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix;
    for (int i = 0; i < 6; ++i) name += letters[pick(random)];
    const int fd = _wopen(wide(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int create_new(const std::string& path) {
  return _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long read_some(int fd, char* buffer, std::size_t size) { return _read(fd, buffer, chunk(size)); }

long write_some(int fd, const char* bytes, std::size_t size) { return _write(fd, bytes, chunk(size)); }

bool close_file(int fd) { return _close(fd) == 0; }

// A new file is writable; only the read-only attribute could be taken over,
// and a read-only target is never replaced.
bool keep_permissions(int, unsigned) { return true; }

bool flush_to_disk(int fd) { return _commit(fd) == 0; }

// rename() refuses an existing target on Windows.
bool replace(const std::string& temporary, const std::string& target) {
  return MoveFileExW(wide(temporary).c_str(), wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? true
             : failed();
}

bool remove_file(const std::string& path) { return _wunlink(wide(path).c_str()) == 0; }

bool link_file(const std::string& path, const std::string& name) {
  return CreateHardLinkW(wide(name).c_str(), wide(path).c_str(), nullptr) ? true : failed();
}

bool same_disk(const std::string& a, const std::string& b) {
  wchar_t first[MAX_PATH + 1], second[MAX_PATH + 1];
  return !GetVolumePathNameW(wide(a).c_str(), first, MAX_PATH + 1) ||
         !GetVolumePathNameW(wide(b).c_str(), second, MAX_PATH + 1) || _wcsicmp(first, second) == 0;
}

bool make_folder(const std::string& path) { return _wmkdir(wide(path).c_str()) == 0; }

}  // namespace cohort::platform
