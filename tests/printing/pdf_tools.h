// Reading generated PDFs back with poppler's command-line tools.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace printing::testing {

inline std::string run(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The text of each page, from pdftotext; one entry a page.
inline std::vector<std::string> page_texts(const std::string& pdf) {
  const std::string all = run("pdftotext -enc UTF-8 " + quoted(pdf) + " - 2>/dev/null");
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t feed = all.find('\f'); feed != std::string::npos; feed = all.find('\f', start)) {
    pages.push_back(all.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

inline int page_count(const std::string& pdf) {
  const std::string info = run("pdfinfo " + quoted(pdf) + " 2>/dev/null");
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// pdffonts' table rows: name, type, encoding, emb, sub, uni, object, id.
inline std::vector<std::string> font_rows(const std::string& pdf) {
  const std::string table = run("pdffonts " + quoted(pdf) + " 2>/dev/null");
  std::vector<std::string> rows;
  std::size_t start = 0;
  int line = 0;
  while (start < table.size()) {
    const auto end = table.find('\n', start);
    const std::string row = table.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line++ >= 2 && !row.empty()) rows.push_back(row);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

// A word as poppler finds it on a page, in millimetres from the top left.
struct pdf_word {
  std::string text;
  double left, top, right, bottom;
};

// The words of each page, from pdftotext -bbox.
inline std::vector<std::vector<pdf_word>> page_words(const std::string& pdf) {
  const std::string html = run("pdftotext -bbox " + quoted(pdf) + " - 2>/dev/null");
  std::vector<std::vector<pdf_word>> pages;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 6, "<page ") == 0) pages.emplace_back();
    if (html.compare(at, 6, "<word ") != 0 || pages.empty()) continue;
    const auto number = [&](const char* key) {
      const auto value = html.find(std::string(key) + "=\"", at) + std::string(key).size() + 2;
      return std::stod(html.substr(value, html.find('"', value) - value)) * 25.4 / 72;
    };
    const auto text = html.find('>', at) + 1;
    pages.back().push_back({html.substr(text, html.find('<', text) - text), number("xMin"), number("yMin"),
                            number("xMax"), number("yMax")});
  }
  return pages;
}

// Without spaces and line breaks: pdftotext splits wrapped cells and gaps.
inline std::string flat(std::string text) {
  for (const std::string gap : {"\n", " ", "　"})
    for (auto at = text.find(gap); at != std::string::npos; at = text.find(gap, at)) text.erase(at, gap.size());
  return text;
}

// Whether a page's text holds `part`, spaces and line breaks aside.
inline bool has(const std::string& text, const std::string& part) {
  return flat(text).find(flat(part)) != std::string::npos;
}

}  // namespace printing::testing
