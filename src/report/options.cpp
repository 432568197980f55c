#include "report/options.h"

#include <algorithm>
#include <cstdio>

#include "cohort/files.h"

namespace report {

void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

int wrong_usage(const std::string& text, const char* usage) {
  say(text);
  say(std::string("使い方: ") + usage);
  return exit_usage;
}

std::optional<std::map<std::string, std::string>> options_of(const arguments& args,
                                                             std::initializer_list<std::string_view> known,
                                                             const char* usage, int& code) {
  std::map<std::string, std::string> options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string option(args[i]);
    if (std::find(known.begin(), known.end(), option) == known.end()) {
      code = wrong_usage("「" + option + "」は使えないオプションです。", usage);
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      code = wrong_usage(option + " の後に値がありません。", usage);
      return std::nullopt;
    }
    if (!options.emplace(option, std::string(args[++i])).second) {
      code = wrong_usage(option + " が二度指定されています。", usage);
      return std::nullopt;
    }
  }
  return options;
}

std::string folder_of(const std::map<std::string, std::string>& options) {
  const auto found = options.find("--folder");
  return found != options.end() ? found->second : cohort::current_folder();
}

}  // namespace report
