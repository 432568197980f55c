// Who this program is, and whether another one still runs: what locks,
// journals and temporary files record of their writer.
#pragma once

#include <cstdint>
#include <string>

namespace cohort::platform {

std::int64_t process_id();
// True while a process of this computer with that id runs; another user's
// live process counts.
bool process_running(std::int64_t pid);
// The computer's name as locks record it.
std::string host_name();
// The user running this program.
std::string user_name();

}  // namespace cohort::platform
