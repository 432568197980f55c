// The sample school offered to a user without the school's files: found
// where the program is installed, copied into a folder the user confirms
// or picks, and made the working folder.
#pragma once

#include <QString>

#include "shell/start_folder.h"

class QWidget;

namespace shell {

// The sample school installed beside the program (share/norvane/
// sample-school), else the one of the source tree it was built from; empty
// when there is neither.
QString sample_school_source();

// Asks where the copy goes (a new folder in the home folder, or one the user
// picks with `ask`), copies the sample school there and works there. True
// when the working folder is now the copy.
bool open_sample_copy(QWidget* parent, const folder_question& ask);

}  // namespace shell
