#include "cohort/platform/apart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace cohort::platform {

namespace {

// A child that takes longer than this is stuck, not working.
constexpr unsigned seconds_allowed = 30;

bool write_all(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

[[noreturn]] void child(int fd, const std::function<std::string()>& work) {
  ::alarm(seconds_allowed);
  // What a failing library prints is the child's end, not a message for
  // the user: the parent tells what happened.
  if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  int status = 1;
  try {
    status = write_all(fd, work()) ? 0 : 1;
  } catch (...) {
  }
  // No exit handlers: they belong to the parent.
  ::_exit(status);
}

}  // namespace

std::optional<std::string> run_apart(const apart_work& work, std::size_t output_limit) {
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(ends[0]);
    child(ends[1], work.run);
  }
  ::close(ends[1]);
  std::string output;
  bool too_long = false;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (output.size() + static_cast<std::size_t>(got) > output_limit) {
      too_long = true;
      ::kill(pid, SIGKILL);
      break;
    }
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (too_long || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

std::vector<std::string> begin_helper(int argc, char** argv) {
  if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  return {argv, argv + argc};
}

bool write_answer(const std::string& bytes) { return write_all(STDOUT_FILENO, bytes); }

}  // namespace cohort::platform
