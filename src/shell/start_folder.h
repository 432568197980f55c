// The working folder of a start from the desktop menu: the folder the user
// chose last, remembered per user, or one the user picks in a folder dialog.
#pragma once

#include <QString>
#include <functional>

#include "shell/command_line.h"

class QSettings;

namespace shell {

// Asks the user for a folder, the dialog opening at `from`; empty when the
// user cancels.
using folder_question = std::function<QString(const QString& from)>;

// The folder to work in, or empty when the user declined to pick one. A
// picked folder is remembered in `memory` for the next start. A start in
// `program_folder` itself (a double click on the program in Windows'
// Explorer) goes as a start from the desktop menu: the programs' folder is
// never a working folder.
QString start_folder(folder_choice choice, const QString& program_folder, QSettings& memory,
                     const folder_question& ask);

// The real question: a folder dialog with Japanese labels.
QString ask_for_folder(const QString& from);

}  // namespace shell
