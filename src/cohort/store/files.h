// The working folder's files: names, probing, reading into lines, and
// writes that happen whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cohort {

// A file operation that failed. The message is the program's own Japanese
// text naming the file and the reason; it is what the error box shows.
class file_error : public std::runtime_error {
 public:
  file_error(std::string path, std::string reason);
  // A failure told in the words of the action it stopped.
  file_error(std::string path, std::string reason, const std::string& message);
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// The OS reason for an errno value, in Japanese.
std::string reason_text(int error_number);

// The process's current directory (UTF-8).
std::string current_folder();

// A file name inside the working folder. `relative` uses '/' between folder
// parts and is UTF-8. When the exact name does not exist, an existing name in
// the same folder that differs only in ASCII case is used instead, because
// data folders come from Windows.
std::string resolve_path(const std::string& folder, std::string_view relative);

// True when `path` names a regular file that opens for reading. Never throws.
bool file_readable(const std::string& path);

// The whole file cut into lines: CR LF, a lone CR and a lone LF each end a
// line; a last line without an end counts; a NUL byte ends the text.
std::vector<std::string> read_lines(const std::string& path);
// The whole file as it is.
std::string read_bytes(const std::string& path);
std::vector<std::string> split_lines(std::string_view text);

// A file's identity as read or written: a later save can tell whether the
// file on disk is still the one in hand.
struct file_stamp {
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // modification time, ns since the epoch
  std::uint64_t hash = 0;        // content_hash of the bytes
  bool operator==(const file_stamp&) const = default;
};
// The stamp's hash: fast (a save hashes the file on disk and the file it
// writes), and only ever compared within one run of the program.
std::uint64_t content_hash(std::string_view bytes);
// A hash that stays the same from one build to the next, for what is kept
// on disk (a change's journal).
std::uint64_t fnv1a_64(std::string_view bytes);

// read_lines, with the stamp of the bytes that were read.
struct stamped_lines {
  std::vector<std::string> lines;
  file_stamp stamp;
};
stamped_lines read_stamped_lines(const std::string& path);

// The file's stamp as it is on disk now; nothing when it cannot be read.
// Never throws.
std::optional<file_stamp> current_stamp(const std::string& path);

// Temporary files carry their writer's computer and process in their name
// (".norvane-<computer>~<pid>-XXXXXX"), so that only those of a writer
// that is gone are ever cleaned away.
std::string temporary_prefix_of_this_writer();
struct writer {
  std::int64_t pid = 0;
  std::string host;
};
std::optional<writer> writer_of_temporary(std::string_view file_name);
// While one lives, this process is writing: what carries its id is its own
// only then.
class write_in_progress {
 public:
  write_in_progress();
  ~write_in_progress();
  write_in_progress(const write_in_progress&) = delete;
  write_in_progress& operator=(const write_in_progress&) = delete;
};
// Whether the writer with this id, of this computer, has ended.
bool writer_gone(std::int64_t pid);
// Removes from the folder (not its subfolders) the temporary files whose
// writer has ended.
void remove_leftover_temporaries(const std::string& folder);

// Throws the file_error the atomic write below would end with when the file
// at `path` or its folder cannot be written, or the folder's disk has no
// room for `bytes` more. Writes nothing.
void check_writable(const std::string& path, std::uintmax_t bytes);

// The lines as write_lines writes them: each followed by CR LF.
std::string crlf_text(const std::vector<std::string>& lines);
// The size write_lines gives the lines.
std::size_t written_size(const std::vector<std::string>& lines);

// Writes every line followed by CR LF, atomically: a temporary file in the
// same folder is written, flushed and renamed over the target. On failure
// the target is unchanged, the temporary file is gone, and file_error is
// thrown. A symbolic link is written through: its target gets the bytes.
// Gives the stamp of the file as written.
file_stamp write_lines(const std::string& path, const std::vector<std::string>& lines);

// The same atomic write for bytes as they are.
void write_file(const std::string& path, std::string_view content);

// The first half of the atomic write, for a change of several files: the
// bytes in a flushed temporary file beside the file at `path` (a link's
// target), which stays as it is. The temporary file's path.
std::string write_temporary_beside(const std::string& path, std::string_view content);

// The same atomic write for a writer of its own: `write` fills the open
// temporary file through its descriptor, and throws file_error naming
// `path` when it cannot.
void replace_file(const std::string& path, const std::function<void(int fd)>& write);
// The same for a library that writes a file by its name: the temporary file
// is closed while `write` runs, because Windows lets no one open a file by
// name for writing alone while another holds it open.
void replace_file_by_name(const std::string& path, const std::function<void(const std::string& temporary)>& write);

}  // namespace cohort
