// Where the program's outputs (statistics, cards, notices, growth charts) may
// be written: never over the school's own files, never over anything that is
// not a plain file, and over an existing file only when it is one of the
// program's own kinds of output.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cohort {

// Why an output may not be written at `path` (UTF-8), in the program's own
// words, or nothing when it may. Links are followed and names compared in
// any case: a data file, roster, class list, Class.TXT, the school details
// file, a lock, anything in a working folder's backup folder, and anything
// that is not a regular file are refused; an existing file is replaced only
// when its extension is pdf, xlsx, csv or json.
std::optional<std::string> output_refusal(const std::string& path);

// replace_file_by_name and write_file for outputs: a refused path throws
// file_error with the refusal and nothing is written.
void replace_output_by_name(const std::string& path, const std::function<void(const std::string& temporary)>& write);
void write_output(const std::string& path, std::string_view content);

}  // namespace cohort
