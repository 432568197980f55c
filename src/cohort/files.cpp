/*
 * Reads and writes whole files and throws file_error with a Japanese reason when that fails. Reads
 * go through read_whole, which can also stamp the contents with size, modification time and hash,
 * so a caller can later tell whether the file changed. Writes go through replace_file, which fills
 * a temporary file beside the target and renames it over the target, so a write that fails before
 * the rename leaves the old contents in place. Process-wide state is limited to the folder last
 * seen and the process start time.
 */
#include "cohort/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "cohort/messages.h"

namespace cohort {

// The base class is initialised before the members, so the message is built while path and reason
// still hold their text; the moves come afterwards.
file_error::file_error(std::string path, std::string reason)
    : std::runtime_error("ファイル「" + path + "」を処理できませんでした。\n理由: " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

file_error::file_error(std::string path, std::string reason, const std::string& message)
    : std::runtime_error(message), path_(std::move(path)), reason_(std::move(reason)) {}

std::string reason_text(int error_number) {
  switch (error_number) {
    case ENOENT: return "ファイルまたはフォルダーがありません";
    case EACCES:
    case EPERM: return "アクセスが許可されていません（読み取り専用の可能性があります）";
    case EROFS: return "読み取り専用の場所です";
    case EISDIR: return "同じ名前のフォルダーがあります";
    case EEXIST: return "同じ名前のファイルがあります";
    case ENOTDIR: return "フォルダーの指定が正しくありません";
    case ENOSPC: return "ディスクの空き容量が足りません";
    case EDQUOT: return "ディスクの使用量の上限を超えました";
    case EFBIG: return "ファイルの大きさの上限を超えました";
    case EIO: return "ディスクの読み書きに失敗しました";
    case ENAMETOOLONG: return "ファイル名が長すぎます";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ENOMEM: return "メモリが足りません";
    default: return "システムエラー（番号 " + std::to_string(error_number) + "）";
  }
}

std::string current_folder() {
  // The folder last seen, to name it once it has gone.
  static std::string last_seen;
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) {
    // Saved at once, because the calls below may change errno.
    const int error = errno;
    const char* shell_folder = std::getenv("PWD");
    // Falls back from the folder of the last successful call to the shell's PWD, then to ".", so
    // the message can name a folder even on a failing first call.
    const std::string folder = !last_seen.empty() ? last_seen : shell_folder ? shell_folder : ".";
    throw file_error(folder, reason_text(error), text::working_folder_gone(folder));
  }
  buffer.resize(std::strlen(buffer.c_str()));
  last_seen = buffer;
  return buffer;
}

namespace {

bool exists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return lstat(path.c_str(), &info) == 0;
}

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds just A to Z; bytes of non-ASCII names must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of `folder` named `name`, or one that differs only in ASCII case.
std::string find_entry(const std::string& folder, std::string_view name) {
  std::string exact = folder + "/" + std::string(name);
  // An exact match wins over names that differ in case. Among several of those, the first one
  // readdir returns is taken, in no defined order.
  if (exists(exact)) return exact;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return exact;
  while (const dirent* entry = readdir(dir.get())) {
    if (same_ignoring_ascii_case(entry->d_name, name)) return folder + "/" + entry->d_name;
  }
  // With no match the requested spelling is returned, so a later open fails on that name and a
  // later write creates it.
  return exact;
}

}  // namespace

// Resolves one path component at a time, since folders may differ in case as well: "data/list.csv"
// under /x finds /x/DATA/List.csv. An empty relative path gives the folder itself.
std::string resolve_path(const std::string& folder, std::string_view relative) {
  std::string path = folder;
  while (!relative.empty()) {
    const auto slash = relative.find('/');
    path = find_entry(path, relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view{} : relative.substr(slash + 1);
  }
  return path;
}

bool file_readable(const std::string& path) {
  if (path.empty()) return false;
  // Opening the file tests the real permission, and fstat on the same descriptor then rules out
  // folders and devices.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

// CR, LF and CR LF each end one line, and text after the first NUL is ignored. "a\r\n\r\nb" gives
// "a", "" and "b"; a line end at the very end adds no empty line.
std::vector<std::string> split_lines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {

class file_descriptor {
 public:
  explicit file_descriptor(int fd) : fd_(fd) {}
  ~file_descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  file_descriptor(const file_descriptor&) = delete;
  file_descriptor& operator=(const file_descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over and leaves -1 behind, so the destructor does not close it a second
  // time.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::int64_t modified_ns(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// The whole file; `stamp`, when given, receives its identity as read.
std::string read_whole(const std::string& path, file_stamp* stamp = nullptr) {
  file_descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw file_error(path, reason_text(errno));
  struct stat info;
  if (fstat(fd.get(), &info) != 0) throw file_error(path, reason_text(errno));
  // A folder can be opened read-only without an error, so it has to be refused here.
  if (S_ISDIR(info.st_mode)) throw file_error(path, reason_text(EISDIR));
  std::string content;
  // Just a size hint: the loop reads until read returns 0, so a file that grew since fstat is
  // still taken to its end.
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw file_error(path, reason_text(errno));
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  // The time comes from before the read, while size and hash describe the bytes actually read. A
  // change made during the read therefore tends to show up as a different stamp later.
  if (stamp) *stamp = {content.size(), modified_ns(info), fnv1a_64(content)};
  return content;
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    // write may accept only part of the bytes, so the loop continues with the remainder.
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw file_error(path, reason_text(errno));
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// "/x/y" gives "/x", "/y" gives "/", and a bare "y" gives ".".
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool has_write_bits(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// A read-only file or folder is honoured even for a user (such as root) whom
// the OS would let through, as Windows does with its read-only attribute.
mode_t check_target(const std::string& path) {
  struct stat folder_info;
  const std::string folder = folder_of(path);
  if (stat(folder.c_str(), &folder_info) != 0) throw file_error(path, reason_text(errno));
  if (!has_write_bits(folder_info.st_mode)) throw file_error(path, reason_text(EACCES));
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    // A missing target is no error: it will be created with these permissions. An existing file's
    // own permissions are returned instead, so that replacing it keeps them.
    if (errno == ENOENT) return 0644;
    throw file_error(path, reason_text(errno));
  }
  if (S_ISDIR(info.st_mode)) throw file_error(path, reason_text(EISDIR));
  if (!has_write_bits(info.st_mode)) throw file_error(path, reason_text(EACCES));
  return info.st_mode & 07777;
}

constexpr std::string_view temporary_prefix = ".norvane-";

// When this process started: a temporary file older than that was left by
// a write that never finished.
const std::int64_t process_started_ns = [] {
  timespec now{};
  // The wall clock, because the value is compared with file modification times.
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}();

// Accepts the prefix plus exactly the six characters mkstemp puts in place of XXXXXX:
// ".norvane-a1B2c3" matches, ".norvane-notes" is one short.
bool is_temporary_name(std::string_view name) {
  if (!name.starts_with(temporary_prefix) || name.size() != temporary_prefix.size() + 6) return false;
  for (const char c : name.substr(temporary_prefix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Removes the temporary files of killed writes from a folder: only this
// program's names, only files older than this process.
void remove_leftover_temporaries(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    if (!is_temporary_name(entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info;
    // Files newer than this process stay, which covers its own writes in progress. A failed unlink
    // is ignored, as the cleanup must not stop the write that triggered it.
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && modified_ns(info) < process_started_ns)
      unlink(path.c_str());
  }
}

// The file a write to `path` must change: a symbolic link's target.
std::string written_path(const std::string& path) {
  struct stat info;
  // Renaming onto a link would replace the link and leave its target unchanged, so links are
  // resolved first. A link that cannot be resolved gives back path.
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  std::error_code error;
  const auto target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

}  // namespace

void check_writable(const std::string& path, std::uintmax_t bytes) {
  const std::string target = written_path(path);
  check_target(target);
  struct statvfs disk;
  if (statvfs(folder_of(target).c_str(), &disk) != 0) throw file_error(path, reason_text(errno));
  // The full size must be free even when an existing file is replaced, because old and new
  // contents exist side by side until the rename.
  if (static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize < bytes) throw file_error(path, reason_text(ENOSPC));
}

std::vector<std::string> read_lines(const std::string& path) { return split_lines(read_whole(path)); }

std::string read_bytes(const std::string& path) { return read_whole(path); }

std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : bytes) {
    // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper bits
    // of the hash on platforms with signed char.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

stamped_lines read_stamped_lines(const std::string& path) {
  stamped_lines read;
  // Lines and stamp come from one read, so they describe the same contents.
  read.lines = split_lines(read_whole(path, &read.stamp));
  return read;
}

// Reads and hashes the whole file on each call; a file that cannot be read gives nothing instead
// of an exception.
std::optional<file_stamp> current_stamp(const std::string& path) {
  try {
    file_stamp stamp;
    read_whole(path, &stamp);
    return stamp;
  } catch (const file_error&) {
    return std::nullopt;
  }
}

std::size_t written_size(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  // Two bytes for the CR LF that write_lines puts after each line, the last included: "ab" and ""
  // take 4 + 2 = 6 bytes.
  for (const auto& line : lines) size += line.size() + 2;
  return size;
}

file_stamp write_lines(const std::string& path, const std::vector<std::string>& lines) {
  std::string content;
  content.reserve(written_size(lines));
  for (const auto& line : lines) {
    content += line;
    content += "\r\n";
  }
  file_stamp written;
  replace_file(path, [&](int fd, const std::string&) {
    write_all(fd, content, path);
    // The rename keeps the modification time, so this is the target's.
    struct stat info;
    if (fstat(fd, &info) != 0) throw file_error(path, reason_text(errno));
    written = {content.size(), modified_ns(info), fnv1a_64(content)};
  });
  // Reached only after the rename succeeded; replace_file throws on an earlier failure, so no
  // stamp is returned for contents that never arrived.
  return written;
}

void write_file(const std::string& path, std::string_view content) {
  replace_file(path, [&](int fd, const std::string&) { write_all(fd, content, path); });
}

void replace_file(const std::string& shown_path,
                  const std::function<void(int fd, const std::string& temporary)>& write) {
  const std::string path = written_path(shown_path);
  const mode_t mode = check_target(path);
  remove_leftover_temporaries(folder_of(path));
  // The same folder means the same file system, which rename needs to swap the file in one step.
  std::string temporary = folder_of(path) + "/" + std::string(temporary_prefix) + "XXXXXX";
  file_descriptor fd(mkstemp(temporary.data()));
  if (fd.get() < 0) throw file_error(path, reason_text(errno));
  try {
    // mkstemp creates the file for its owner alone, so the target's permissions are applied before
    // the rename makes it visible.
    if (fchmod(fd.get(), mode) != 0) throw file_error(path, reason_text(errno));
    write(fd.get(), temporary);
    // The data must reach the disk before the rename does, or a power failure could leave the
    // target's name on incomplete contents.
    if (fsync(fd.get()) != 0) throw file_error(path, reason_text(errno));
    // Closed explicitly to catch an error the destructor would drop; release comes first so that
    // it is closed once.
    if (::close(fd.release()) != 0) throw file_error(path, reason_text(errno));
    if (rename(temporary.c_str(), path.c_str()) != 0) throw file_error(path, reason_text(errno));
  } catch (...) {
    // The target is still untouched here, since the rename is the last step that can throw.
    unlink(temporary.c_str());
    throw;
  }
  // Make the rename itself durable.
  file_descriptor folder(open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Failure is ignored: the new file is already in place, so reporting an error would be
  // misleading.
  if (folder.get() >= 0) fsync(folder.get());
}

}  // namespace cohort
