#include "shell/command_line.h"

#include "norvane_version.h"

namespace shell {

command_line read_command_line(const std::vector<std::string>& arguments) {
  command_line result;
  for (const std::string& argument : arguments) {
    if (argument == "--version" || argument == "-v") result.version = true;
    else if (argument == "--help" || argument == "-h") result.help = true;
    else if (argument == "--last-folder") result.folder = folder_choice::last;
    else if (argument == "--choose-folder") result.folder = folder_choice::ask;
    else if (argument == "--sample-school") result.folder = folder_choice::sample;
    else if (result.unknown.empty()) result.unknown = argument;
  }
  return result;
}

std::string version_text() { return std::string("norvane ") + NORVANE_VERSION; }

std::string usage_text() {
  return "使い方: norvane [オプション]\n"
         "学校の健康診断と歯科検診の結果を入力します。\n"
         "データは作業フォルダー（起動したときのカレントディレクトリ）にあります。\n"
         "\n"
         "  --last-folder    前回選んだ作業フォルダーで起動します（初回はフォルダーを尋ねます）\n"
         "  --choose-folder  作業フォルダーを選んでから起動します\n"
         "  --sample-school  見本の学校をコピーして、そのコピーで起動します\n"
         "  --version        バージョンを表示して終了します\n"
         "  --help           この説明を表示して終了します\n";
}

}  // namespace shell
