/*
 * Reads files whole, cuts them into lines and replaces them through a temporary file, turning
 * failed system calls into file_error. The write functions end in temporary_written, which checks
 * the target, clears leftovers, then fills, flushes and closes a new file in the same folder;
 * replace_through_temporary puts that file in the target's place. Readers go through read_whole,
 * which can also stamp the bytes so that a later read can be compared with them. The counter
 * writes_running is shared by all writes and tells the cleaning whether temporaries with this
 * process's id are in use.
 */
#include "cohort/store/files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cohort/store/lock_file.h"
#include "cohort/text/messages.h"
#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"
#include "cohort/text/text.h"
#include "cohort/platform/process.h"

namespace cohort {

// The base class is initialised before the members, so the message is built while path and reason
// still hold their text; the moves come after it.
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
#ifdef EDQUOT
    case EDQUOT: return "ディスクの使用量の上限を超えました";
#endif
    case EFBIG: return "ファイルの大きさの上限を超えました";
    case EIO: return "ディスクの読み書きに失敗しました";
    case ENAMETOOLONG: return "ファイル名が長すぎます";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ENOMEM: return "メモリが足りません";
    default: return "システムエラー（番号 " + std::to_string(error_number) + "）";
  }
}

namespace {

// The errno value of a standard library error, for reason_text.
int errno_of(const std::error_code& error) { return error.default_error_condition().value(); }

}  // namespace

std::string current_folder() {
  // The folder last seen, to name it once it has gone.
  static std::string last_seen;
  std::error_code error;
  auto folder = std::filesystem::current_path(error);
  // A folder removed and put back at the same path is a new folder: the
  // process moves into it, as it would at its start.
  if (error && !last_seen.empty()) {
    // A separate error code keeps the first failure in `error` when the move fails too, so the
    // exception below reports why the folder could not be read. After a successful move the second
    // current_path call overwrites `error`.
    std::error_code moved;
    std::filesystem::current_path(platform::fs_path(last_seen), moved);
    if (!moved) folder = std::filesystem::current_path(error);
  }
  if (error) {
    // PWD is asked only when no earlier call has succeeded, and "." stands in when it is not set
    // either.
    const char* shell_folder = std::getenv("PWD");
    const std::string shown = !last_seen.empty() ? last_seen : shell_folder ? shell_folder : ".";
    throw file_error(shown, reason_text(errno_of(error)), text::working_folder_gone(shown));
  }
  last_seen = platform::utf8_of(folder);
  return last_seen;
}

namespace {

// The entry of `folder` named `name`, or one that differs only in ASCII case.
std::string find_entry(const std::string& folder, std::string_view name) {
  // A name that matches nothing comes back as it was asked for, so the caller can create that file
  // or report it by that name.
  std::string exact = folder + "/" + std::string(name);
  if (const auto stored = platform::stored_name(exact))
    return equal_ignoring_ascii_case(*stored, name) ? folder + "/" + *stored : exact;
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields an empty iteration instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(platform::fs_path(folder), error)) {
    const std::string entry_name = platform::utf8_of(entry.path().filename());
    if (equal_ignoring_ascii_case(entry_name, name)) return folder + "/" + entry_name;
  }
  return exact;
}

}  // namespace

// Each part is looked up in the folder found for the part before it. With class/1-1.CSV on disk,
// "Class/1-1.csv" first becomes folder/class and then folder/class/1-1.CSV. An empty `relative`
// gives the folder itself.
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
  const int fd = platform::open_for_reading(path);
  if (fd < 0) return false;
  // The status is asked of the open descriptor, so it describes the very file that was opened,
  // even if the name has since passed to another one.
  platform::file_status status;
  const bool regular = platform::status_of(fd, status) && status.kind == platform::file_kind::regular;
  platform::close_file(fd);
  return regular;
}

// "a\r\nb\n\nc" gives "a", "b", "" and "c"; an empty text gives no lines.
std::vector<std::string> split_lines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  // The next CR and the next LF, each looked for again only once passed:
  // memchr finds them many bytes at a time.
  auto next = [&](char c, std::size_t from) {
    const void* found = from < text.size() ? std::memchr(text.data() + from, c, text.size() - from) : nullptr;
    // text.size() stands for "not found". It is never below `start` inside the loop, so a text
    // without CR is searched for CR just once.
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
  };
  std::size_t start = 0;
  std::size_t cr = next('\r', 0);
  std::size_t lf = next('\n', 0);
  while (start < text.size()) {
    if (cr < start) cr = next('\r', start);
    if (lf < start) lf = next('\n', start);
    const std::size_t end = std::min(cr, lf);
    if (end == text.size()) break;
    lines.emplace_back(text.substr(start, end - start));
    // A CR directly followed by LF counts as one end: in "a\r\nb" cr is 1 and lf is 2, so start
    // moves to 3. The last condition keeps a final lone CR from pairing with the "not found"
    // value: in "a\r" lf is 2, the size, and start moves by 1 only.
    start = end + (end == cr && lf == end + 1 && lf < text.size() ? 2 : 1);
  }
  // Only a rest without a line end is added here, so "a\r\n" stays one line and gains no empty
  // second one.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {

// Owns one descriptor and closes it on every way out of a scope; a negative value means it owns
// none. It cannot be copied, as two owners would close the same descriptor twice.
class file_descriptor {
 public:
  explicit file_descriptor(int fd) : fd_(fd) {}
  ~file_descriptor() {
    if (fd_ >= 0) platform::close_file(fd_);
  }
  file_descriptor(const file_descriptor&) = delete;
  file_descriptor& operator=(const file_descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over without closing it, for callers that must see whether the close
  // succeeded.
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) platform::close_file(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The whole file; `stamp`, when given, receives its identity as read.
std::string read_whole(const std::string& path, file_stamp* stamp = nullptr) {
  file_descriptor fd(platform::open_for_reading(path));
  if (fd.get() < 0) throw file_error(path, reason_text(errno));
  platform::file_status info;
  if (!platform::status_of(fd.get(), info)) throw file_error(path, reason_text(errno));
  if (info.kind == platform::file_kind::folder) throw file_error(path, reason_text(EISDIR));
  std::string content;
  // The size is only a hint for the memory: the loop reads until the end, so a file that has grown
  // meanwhile is still read whole.
  content.reserve(static_cast<std::size_t>(info.size));
  char buffer[65536];
  for (;;) {
    const long got = platform::read_some(fd.get(), buffer, sizeof buffer);
    if (got < 0) throw file_error(path, reason_text(errno));
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  // The size and hash come from the bytes read, but the time was taken before reading. A file
  // changed during the read therefore keeps the earlier time in its stamp.
  if (stamp) *stamp = {content.size(), info.modified_ns, content_hash(content)};
  return content;
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    // One call may take only part of the bytes, so the rest is offered again until nothing is
    // left.
    const long put = platform::write_some(fd, bytes.data(), bytes.size());
    if (put < 0) throw file_error(path, reason_text(errno));
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// The permissions the replacing file takes over: the target's, or those of
// a new file.
unsigned check_target(const std::string& path) {
  platform::file_status folder;
  if (!platform::status_of(platform::folder_of(path), folder)) throw file_error(path, reason_text(errno));
  if (folder.read_only) throw file_error(path, reason_text(EACCES));
  platform::file_status target;
  if (!platform::status_of(path, target)) {
    // Only a missing target counts as a new file; any other failure to look at it stops the write.
    if (errno == ENOENT) return 0644;
    throw file_error(path, reason_text(errno));
  }
  if (target.kind == platform::file_kind::folder) throw file_error(path, reason_text(EISDIR));
  // On POSIX systems a rename needs write permission for the folder alone, so without this check a
  // read-only file would be replaced.
  if (target.read_only) throw file_error(path, reason_text(EACCES));
  return target.permissions;
}

constexpr std::string_view temporary_prefix = ".norvane-";

// When this process started: a temporary file of the old unnamed kind
// older than that was left by a write that never finished.
const std::int64_t process_started_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();

// Digits pass as well as letters. The cast is needed because isalnum is undefined for negative
// char values.
bool six_letters(std::string_view tail) {
  if (tail.size() != 6) return false;
  for (const char c : tail)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Whether the temporary file `name` in a folder is one a gone writer left:
// ".norvane-<computer>~<pid>-XXXXXX" of a process of this computer that
// has ended, or the old ".norvane-XXXXXX" older than this process.
std::atomic<int> writes_running{0};

bool left_by_gone_writer(std::string_view name, std::int64_t modified_ns) {
  if (!name.starts_with(temporary_prefix)) return false;
  const std::string_view tail = name.substr(name.size() >= 6 ? name.size() - 6 : 0);
  if (!six_letters(tail)) return false;
  // Nine characters of prefix and six of tail make 15: such a name carries no writer, so only its
  // age can decide. Longer names must give a host and a pid, and those of another computer are
  // left alone, since its processes cannot be looked up here.
  if (name.size() == temporary_prefix.size() + 6) return modified_ns < process_started_ns;
  const auto found = writer_of_temporary(name);
  return found && same_host(found->host, platform::host_name()) && writer_gone(found->pid);
}

// The file a write to `path` must change: a symbolic link's target.
std::string written_path(const std::string& path) {
  // Renaming onto a link would replace the link and leave its target untouched, hence the
  // resolving. A link that cannot be resolved gives its own path.
  if (!platform::is_link(path)) return path;
  std::error_code error;
  const auto target = std::filesystem::canonical(platform::fs_path(path), error);
  return error ? path : platform::utf8_of(target);
}

}  // namespace

write_in_progress::write_in_progress() { ++writes_running; }
write_in_progress::~write_in_progress() { --writes_running; }

bool writer_gone(std::int64_t pid) {
  // This process is running by definition, so the system's answer would say nothing about its own
  // id. With no write under way, a file carrying that id is a leftover, for example of an earlier
  // process that had the same number.
  if (pid == platform::process_id()) return writes_running == 0;
  return !platform::process_running(pid);
}

void remove_leftover_temporaries(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(platform::fs_path(folder), error)) {
    const std::string name = platform::utf8_of(entry.path().filename());
    if (!name.starts_with(temporary_prefix)) continue;
    const std::string path = folder + "/" + name;
    platform::file_status info;
    // Links and everything but regular files stay. A file that vanished after the listing fails
    // the status call and is skipped.
    if (!platform::is_link(path) && platform::status_of(path, info) && info.kind == platform::file_kind::regular &&
        left_by_gone_writer(name, info.modified_ns))
      platform::remove_file(path);
  }
}

std::string temporary_prefix_of_this_writer() {
  return std::string(temporary_prefix) + platform::host_name() + "~" + std::to_string(platform::process_id()) + "-";
}

// Searching from the end lets the host contain dashes and tildes: ".norvane-pc-1~4711-a1B2c3"
// gives pid 4711 and host "pc-1".
std::optional<writer> writer_of_temporary(std::string_view name) {
  if (!name.starts_with(temporary_prefix)) return std::nullopt;
  name.remove_prefix(temporary_prefix.size());
  const auto dash = name.rfind('-');
  const auto tilde = name.rfind('~');
  // A tilde after the dash must be refused here, because the length computed below would wrap
  // around.
  if (dash == std::string_view::npos || tilde == std::string_view::npos || tilde > dash) return std::nullopt;
  std::int64_t pid = 0;
  const auto digits = name.substr(tilde + 1, dash - tilde - 1);
  const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // The number must fill the whole stretch: "", "12x", "0", negative and overflowing values give
  // no writer.
  if (failed != std::errc() || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
  return writer{pid, std::string(name.substr(0, tilde))};
}

void check_writable(const std::string& path, std::uintmax_t bytes) {
  const std::string target = written_path(path);
  // Called for its exceptions alone; the permissions it returns are not needed.
  check_target(target);
  std::error_code error;
  // The temporary file is written in the target's folder while the old file still exists, so that
  // disk needs room for the full new size.
  const auto disk = std::filesystem::space(platform::fs_path(platform::folder_of(target)), error);
  if (error) throw file_error(path, reason_text(errno_of(error)));
  if (disk.available < bytes) throw file_error(path, reason_text(ENOSPC));
}

std::vector<std::string> read_lines(const std::string& path) { return split_lines(read_whole(path)); }

std::string read_bytes(const std::string& path) { return read_whole(path); }

std::uint64_t content_hash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

// FNV-1a: XOR first, then multiply, with the product wrapping at 64 bits. Another order or
// constant would no longer match hashes already on disk. The cast keeps bytes above 127 from being
// sign-extended into the upper bits.
std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

stamped_lines read_stamped_lines(const std::string& path) {
  stamped_lines read;
  read.lines = split_lines(read_whole(path, &read.stamp));
  return read;
}

// Reads and hashes the whole file, so the cost grows with its size.
std::optional<file_stamp> current_stamp(const std::string& path) {
  try {
    file_stamp stamp;
    read_whole(path, &stamp);
    return stamp;
  } catch (const file_error&) {
    return std::nullopt;
  }
}

// Two bytes a line for CR LF: "ab" and "" make 4 + 2 = 6. It must stay in step with crlf_text.
std::size_t written_size(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  return size;
}

std::string crlf_text(const std::vector<std::string>& lines) {
  std::string content;
  content.reserve(written_size(lines));
  for (const auto& line : lines) {
    content += line;
    content += "\r\n";
  }
  return content;
}

file_stamp write_lines(const std::string& path, const std::vector<std::string>& lines) {
  const std::string content = crlf_text(lines);
  file_stamp written;
  replace_file(path, [&](int fd) {
    write_all(fd, content, path);
    // The replace keeps the modification time, so this is the target's.
    platform::file_status info;
    if (!platform::status_of(fd, info)) throw file_error(path, reason_text(errno));
    written = {content.size(), info.modified_ns, content_hash(content)};
  });
  return written;
}

void write_file(const std::string& path, std::string_view content) {
  replace_file(path, [&](int fd) { write_all(fd, content, path); });
}

namespace {

// Writes a temporary file beside the target with `write(fd, temporary)`,
// flushes and closes it; on failure it is gone. Its path.
std::string temporary_written(const std::string& path,
                              const std::function<void(file_descriptor& fd, const std::string& temporary)>& write) {
  // Must come before the cleaning below: with the count at 0, the temporaries of this very process
  // would pass for leftovers.
  const write_in_progress writing;
  const unsigned permissions = check_target(path);
  const std::string folder = platform::folder_of(path);
  remove_leftover_temporaries(folder);
  std::string temporary;
  file_descriptor fd(platform::create_temporary(folder + "/" + temporary_prefix_of_this_writer(), temporary));
  if (fd.get() < 0) throw file_error(path, reason_text(errno));
  try {
    if (!platform::keep_permissions(fd.get(), permissions)) throw file_error(path, reason_text(errno));
    write(fd, temporary);
    // Flushed before the rename, since otherwise a power failure could leave the target's name on
    // a file whose bytes never reached the disk.
    if (!platform::flush_to_disk(fd.get())) throw file_error(path, reason_text(errno));
    // Released first, so that a failing close is reported without the descriptor being closed
    // again in the handler.
    if (!platform::close_file(fd.release())) throw file_error(path, reason_text(errno));
  } catch (...) {
    // Windows removes no file that is still open.
    fd.reset(-1);
    platform::remove_file(temporary);
    throw;
  }
  return temporary;
}

// The temporary file written as above, put in the target's place; on any
// failure the target is as it was and the temporary file is gone.
void replace_through_temporary(const std::string& shown_path,
                               const std::function<void(file_descriptor& fd, const std::string& temporary)>& write) {
  const std::string path = written_path(shown_path);
  const std::string temporary = temporary_written(path, write);
  if (!platform::replace(temporary, path)) {
    // Saved at once, because removing the temporary file may change errno.
    const int error = errno;
    platform::remove_file(temporary);
    throw file_error(path, reason_text(error));
  }
}

}  // namespace

// The count of running writes has dropped again on return. A caller must hold a write_in_progress
// of its own until the file is used, or a cleaning by this process may remove it.
std::string write_temporary_beside(const std::string& path, std::string_view content) {
  return temporary_written(written_path(path),
                           [&](file_descriptor& fd, const std::string&) { write_all(fd.get(), content, path); });
}

// `write` only borrows the descriptor and must leave it open; it is flushed and closed afterwards.
void replace_file(const std::string& path, const std::function<void(int fd)>& write) {
  replace_through_temporary(path, [&](file_descriptor& fd, const std::string&) { write(fd.get()); });
}

void replace_file_by_name(const std::string& path, const std::function<void(const std::string& temporary)>& write) {
  replace_through_temporary(path, [&](file_descriptor& fd, const std::string& temporary) {
    // From here until the reopening `fd` owns nothing, so if `write` throws, the handler has only
    // the file to remove.
    if (!platform::close_file(fd.release())) throw file_error(path, reason_text(errno));
    write(temporary);
    // Opened again only to flush what the library wrote.
    fd.reset(platform::open_for_writing(temporary));
    if (fd.get() < 0) throw file_error(path, reason_text(errno));
  });
}

}  // namespace cohort
