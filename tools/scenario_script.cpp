/*
 * Turns scenario text into commands checked against a table of command kinds, builds the usage
 * text from such a table, and quotes text or bytes for failure lines. `parse` cuts the text into
 * lines, `split_arguments` cuts a command line into words, and `argument_builder` collects each
 * word as raw bytes, CP932 and readable UTF-8 side by side. Parsing stops at the first line it
 * cannot read, and the script then carries that failure beside the commands read before it.
 * Commands point into the caller's table, so the table must outlive the script.
 */
#include "scenario_script.h"

#include <cstdio>
#include <utility>

#include "cohort/text/codec.h"

namespace scenario {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }

// Gives -1 for anything but a hex digit, the end-of-line case included in the caller's checks.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Builds an argument from text pieces and raw bytes as they come.
class argument_builder {
 public:
  // Text arrives one byte at a time, so it waits in `pending_` until a whole run can be converted;
  // a multi-byte UTF-8 character would not convert in pieces.
  void text(char c) { pending_ += c; }
  void byte(char b) {
    // Earlier text goes in first, to keep the written order. With no text waiting this does
    // nothing, so neighbouring \xHH bytes gather in `bytes_` and a two-byte character is decoded
    // as one.
    flush();
    raw_ += b;
    bytes_ += b;
    if (cp932_) *cp932_ += b;
  }
  argument finish() {
    flush();
    // Bytes at the very end of an argument have no later text to push them into `typed_`.
    flush_bytes();
    // With a CP932 form, read as a whole: a \xHH lead byte may pair with the text after it.
    return {raw_, cp932_, cp932_ ? cohort::from_cp932_lossy(*cp932_) : typed_};
  }

 private:
  void flush() {
    if (pending_.empty()) return;
    // Any bytes held here were written before the pending text, so they must reach `typed_` first.
    flush_bytes();
    raw_ += pending_;
    typed_ += pending_;
    if (cp932_) {
      // One run without a CP932 form drops the form for the whole argument; later runs and bytes
      // then skip it.
      if (auto converted = cohort::to_cp932(pending_)) *cp932_ += *converted;
      else cp932_.reset();
    }
    pending_.clear();
  }
  void flush_bytes() {
    typed_ += cohort::from_cp932_lossy(bytes_);
    bytes_.clear();
  }
  std::string raw_;
  // Starts as an empty string, not as no value, so an empty argument still has a CP932 form.
  std::optional<std::string> cp932_ = std::string();
  std::string typed_;
  std::string pending_;  // text not yet added
  std::string bytes_;    // \xHH bytes not yet added to typed_
};

std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// `parse` skips these lines, which is why it can rely on `split_arguments` giving at least one
// word for the others.
bool blank_or_comment(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

}  // namespace

// The failure text is worded as what was expected, since `parse` puts it in `expected`. Words
// split off before the malformed one stay in `out`.
std::optional<std::string> split_arguments(std::string_view line, std::vector<argument>& out) {
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && is_space(line[i])) ++i;
    // A # counts only where a word would begin; `a#b` is one word.
    if (i == line.size() || line[i] == '#') return std::nullopt;  // the rest is a comment
    argument_builder built;
    // Outside quotes, backslashes and later quote marks are ordinary characters.
    if (line[i] != '"') {
      while (i < line.size() && !is_space(line[i])) built.text(line[i++]);
      out.push_back(built.finish());
      continue;
    }
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        built.text(c);
        continue;
      }
      if (i == line.size()) return "an escape after \\";
      const char e = line[i++];
      switch (e) {
        case '"': built.text('"'); break;
        case '\\': built.text('\\'); break;
        case 't': built.text('\t'); break;
        case 'r': built.text('\r'); break;
        case 'n': built.text('\n'); break;
        case 'x': {
          const int high = i < line.size() ? hex_value(line[i]) : -1;
          const int low = i + 1 < line.size() ? hex_value(line[i + 1]) : -1;
          if (high < 0 || low < 0) return "two hex digits after \\x";
          // For \x8A the digits are 8 and 10, giving 8 * 16 + 10 = 138.
          built.byte(static_cast<char>(high * 16 + low));
          i += 2;
          break;
        }
        default: return std::string("one of \\\" \\\\ \\t \\r \\n \\xHH, not \\") + e;
      }
    }
    if (!closed) return "a closing \"";
    // Without this check, `"a"b` would be read as two arguments.
    if (i < line.size() && !is_space(line[i])) return "a space after the closing \"";
    out.push_back(built.finish());
  }
}

script parse(std::string_view text, std::span<const command_kind> kinds) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // Text ending in a newline reaches this point with `start` at its size, so no extra empty
      // line is added.
      if (start < text.size()) lines.push_back(without_cr(text.substr(start)));
      break;
    }
    lines.push_back(without_cr(text.substr(start, end - start)));
    start = end + 1;
  }

  script result;
  auto fail = [&result](int line, std::string expected, std::string found) {
    result.failure = parse_failure{line, std::move(expected), std::move(found)};
    return result;
  };
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int line_number = static_cast<int>(n) + 1;
    if (blank_or_comment(lines[n])) continue;
    std::vector<argument> words;
    if (auto malformed = split_arguments(lines[n], words))
      return fail(line_number, *malformed, std::string(lines[n]));
    // The first word's raw form is the name, so a quoted name works too.
    command parsed{line_number, nullptr, words.front().raw, {words.begin() + 1, words.end()}, {}};
    // The pointer refers to the caller's table entry, not a copy. If a name occurs twice, the
    // later entry wins.
    for (const command_kind& kind : kinds)
      if (kind.name == parsed.name) parsed.kind = &kind;
    if (!parsed.kind) return fail(line_number, "a command", "\"" + parsed.name + "\"");
    const int count = static_cast<int>(parsed.args.size());
    if (const auto [least, most] = std::pair(parsed.kind->least, parsed.kind->most); count < least || count > most) {
      return fail(line_number,
                  std::to_string(least) + (most > least ? " or " + std::to_string(most) : "") +
                      " argument(s) for " + parsed.name,
                  std::to_string(count));
    }
    if (parsed.kind->content) {
      // Content is taken verbatim, blank and # lines included, and only a line that is exactly
      // `end` closes it.
      std::size_t k = n + 1;
      while (k < lines.size() && lines[k] != "end") parsed.content.emplace_back(lines[k++]);
      if (k == lines.size()) return fail(line_number, "a line \"end\" after the file's lines", "the end of the scenario");
      n = k;
    }
    result.commands.push_back(std::move(parsed));
  }
  return result;
}

namespace {

// Words of `text` on lines of at most `width` bytes, each after `indent`.
std::string wrapped(std::string_view text, std::string_view indent, std::size_t width) {
  std::string out;
  std::string line;
  while (!text.empty()) {
    const auto space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The 1 is the joining space: at width 10, a 6-byte line and a 4-byte word make 11 and break.
    // The indent is not counted, and a word longer than the width stays whole on its own line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += std::string(indent) + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  if (!line.empty()) out += std::string(indent) + line + "\n";
  return out;
}

}  // namespace

std::string help(std::span<const command_kind> kinds) {
  std::string out =
      "usage: norvane-scenario [--keep] FILE.scn [FILE.scn ...]\n"
      "\n";
  out += wrapped(
      "Each file runs as a fresh start of the program: empty per-screen state, a new empty temporary working "
      "folder made the current directory, the offscreen platform, today's date as given by `today` (else the "
      "real date). One line per file, `ok FILE` or `FAIL FILE:LINE: expected ... found ...` (bytes that are not "
      "valid CP932 as \\xHH); the file stops at its first failure. Last line `N passed, N failed`; the exit "
      "status is 0 only when every file passed. --keep keeps the working folders and prints their paths.",
      "", 78);
  out += "\nSyntax\n";
  out += wrapped(
      "One command per line; blank lines and lines starting with # are ignored. Arguments are separated by "
      "spaces. An argument holding a space, a #, or nothing, or starting with \", is written in double quotes; "
      "inside quotes \\\" \\\\ \\t \\r \\n and \\xHH (one raw byte) are understood. Files are UTF-8; texts are "
      "converted to CP932 where they meet the program's bytes, \\xHH bytes taken as they are. CONTROL is a "
      "control's name (ComboBox1, Edit14, BitBtn4, ListBox2) on the window on top. PATH is relative to the "
      "working folder and taken exactly as written. Every box the program shows is queued and must be checked, "
      "oldest first, with message, confirm or error before the next action and before the file ends; a "
      "confirmation with no answer queued fails, and so does an answer the action right after it did not use.",
      "  ", 78);
  const std::pair<section, const char*> parts[] = {
      {section::stage, "Setting the stage (before `start`, or between actions)"},
      {section::action, "Actions (each is one user gesture)"},
      {section::check, "Checks"}};
  for (const auto& [part, title] : parts) {
    out += std::string("\n") + title + "\n";
    // One pass over the table per section keeps the table's own order within each section.
    for (const command_kind& kind : kinds) {
      if (kind.part != part) continue;
      out += "  " + std::string(kind.name) + (kind.usage.empty() ? "" : " " + std::string(kind.usage)) + "\n";
      out += wrapped(kind.meaning, "      ", 72);
    }
  }
  return out;
}

namespace {

void escape(std::string& shown, unsigned char b) {
  // Room for the backslash, the x, two digits and the terminator. The unsigned parameter keeps the
  // value within two digits.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", b);
  shown += hex;
}

// An ASCII byte as a scenario would quote it; false for the rest.
bool shown_ascii(std::string& shown, unsigned char b) {
  if (b == '"' || b == '\\') {
    shown += '\\';
    shown += static_cast<char>(b);
  } else if (b == '\t') {
    shown += "\\t";
  } else if (b == '\r') {
    shown += "\\r";
  } else if (b == '\n') {
    shown += "\\n";
  } else if (b < 0x20 || b == 0x7F) {
    escape(shown, b);
  } else if (b < 0x80) {
    shown += static_cast<char>(b);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string shown_text(std::string_view utf8) {
  std::string shown = "\"";
  // Bytes from 0x80 up are copied unchanged, so multi-byte characters come through intact.
  for (const char c : utf8)
    if (!shown_ascii(shown, static_cast<unsigned char>(c))) shown += c;
  return shown + "\"";
}

std::string shown_bytes(std::string_view bytes) {
  std::string shown = "\"";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (shown_ascii(shown, b)) continue;
    // These are the CP932 lead byte ranges; other bytes, such as half-width katakana, are tried
    // alone.
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    const std::size_t width = lead ? 2 : 1;
    const auto character =
        i + width <= bytes.size() ? cohort::from_cp932(bytes.substr(i, width)) : std::optional<std::string>();
    // A valid pair is consumed whole, so the second byte of 0x83 0x5C is not mistaken for a
    // backslash. If the pair is invalid or cut off by the end, just the first byte is escaped and
    // the next one is examined afresh.
    if (character) {
      shown += *character;
      i += width - 1;
    } else {
      escape(shown, b);
    }
  }
  return shown + "\"";
}

}  // namespace scenario
