#include "scenario_script.h"

#include <cstdio>
#include <map>

#include "cohort/codec.h"

namespace scenario {

namespace {

struct arity {
  int least;
  int most;
};

// Every command and how many arguments it takes.
const std::map<std::string, arity, std::less<>>& commands() {
  static const std::map<std::string, arity, std::less<>> known = {
      {"file", {1, 1}},          {"bytes", {2, 2}},         {"copy", {1, 1}},
      {"remove", {1, 1}},        {"today", {1, 1}},         {"start", {0, 0}},
      {"open", {1, 1}},          {"menu-date", {1, 1}},     {"pick", {2, 2}},
      {"pick-index", {2, 2}},    {"type", {2, 2}},          {"click", {1, 1}},
      {"answer", {1, 1}},        {"close", {0, 0}},         {"message", {0, 1}},
      {"confirm", {1, 1}},       {"error", {0, 0}},         {"expect", {2, 2}},
      {"expect-count", {2, 2}},  {"expect-item", {3, 3}},   {"expect-window", {1, 1}},
      {"expect-missing", {1, 1}}, {"expect-lines", {2, 2}}, {"expect-line", {3, 3}},
      {"expect-field", {4, 4}},  {"snapshot", {1, 1}},      {"expect-unchanged", {1, 1}},
  };
  return known;
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Builds an argument from text pieces and raw bytes as they come.
class argument_builder {
 public:
  void text(char c) { pending_ += c; }
  void byte(char b) {
    flush();
    raw_ += b;
    if (cp932_) *cp932_ += b;
  }
  argument finish() {
    flush();
    return {raw_, cp932_};
  }

 private:
  void flush() {
    if (pending_.empty()) return;
    raw_ += pending_;
    if (cp932_) {
      if (auto converted = cohort::to_cp932(pending_)) *cp932_ += *converted;
      else cp932_.reset();
    }
    pending_.clear();
  }
  std::string raw_;
  std::optional<std::string> cp932_ = std::string();
  std::string pending_;
};

std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool blank_or_comment(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

}  // namespace

std::optional<std::string> split_arguments(std::string_view line, std::vector<argument>& out) {
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && is_space(line[i])) ++i;
    if (i == line.size() || line[i] == '#') return std::nullopt;  // the rest is a comment
    argument_builder built;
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
          built.byte(static_cast<char>(high * 16 + low));
          i += 2;
          break;
        }
        default: return std::string("one of \\\" \\\\ \\t \\r \\n \\xHH, not \\") + e;
      }
    }
    if (!closed) return "a closing \"";
    if (i < line.size() && !is_space(line[i])) return "a space after the closing \"";
    out.push_back(built.finish());
  }
}

script parse(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = text.find('\n', start);
    if (end == std::string_view::npos) {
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
    command parsed{line_number, words.front().raw, {words.begin() + 1, words.end()}, {}};
    const auto known = commands().find(parsed.name);
    if (known == commands().end()) return fail(line_number, "a command", "\"" + parsed.name + "\"");
    const int count = static_cast<int>(parsed.args.size());
    if (count < known->second.least || count > known->second.most) {
      const auto& [least, most] = known->second;
      return fail(line_number,
                  std::to_string(least) + (most > least ? " or " + std::to_string(most) : "") +
                      " argument(s) for " + parsed.name,
                  std::to_string(count));
    }
    if (parsed.name == "file") {
      std::size_t k = n + 1;
      while (k < lines.size() && lines[k] != "end") parsed.content.emplace_back(lines[k++]);
      if (k == lines.size()) return fail(line_number, "a line \"end\" after the file's lines", "the end of the scenario");
      n = k;
    }
    result.commands.push_back(std::move(parsed));
  }
  return result;
}

std::string shown_bytes(std::string_view bytes) {
  std::string shown = "\"";
  auto escape = [&shown](unsigned char b) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    shown += hex;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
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
      escape(b);
    } else if (b < 0x80) {
      shown += static_cast<char>(b);
    } else {
      const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
      const std::size_t width = lead ? 2 : 1;
      const auto character = i + width <= bytes.size()
                                 ? cohort::from_cp932(bytes.substr(i, width))
                                 : std::optional<std::string>();
      if (character) {
        shown += *character;
        i += width - 1;
      } else {
        escape(b);
      }
    }
  }
  return shown + "\"";
}

}  // namespace scenario
