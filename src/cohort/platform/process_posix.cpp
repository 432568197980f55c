#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "cohort/platform/process.h"

namespace cohort::platform {

std::int64_t process_id() { return getpid(); }

bool process_running(std::int64_t pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  // Another user's live process answers EPERM: it runs.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

std::string user_name() {
  const passwd *entry = getpwuid(geteuid());
  return entry ? entry->pw_name : std::to_string(geteuid());
}

}  // namespace cohort::platform
