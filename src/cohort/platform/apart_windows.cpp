#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "cohort/platform/apart.h"
#include "cohort/platform/paths.h"

namespace cohort::platform {

namespace {

// A child that takes longer than this is stuck, not working.
constexpr DWORD milliseconds_allowed = 30000;

// An argument as CommandLineToArgvW and the C runtime read it back.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// The folder this program was started from.
std::filesystem::path program_folder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (size == 0) return {};
    if (size < name.size()) return std::filesystem::path(name.substr(0, size)).parent_path();
    name.resize(name.size() * 2);
  }
}

struct handle {
  HANDLE h = nullptr;
  handle() = default;
  explicit handle(HANDLE value) : h(value == INVALID_HANDLE_VALUE ? nullptr : value) {}
  handle(const handle&) = delete;
  handle& operator=(const handle&) = delete;
  ~handle() { close(); }
  void close() {
    if (h) CloseHandle(h);
    h = nullptr;
  }
};

}  // namespace

std::optional<std::string> run_apart(const apart_work& work, std::size_t output_limit) {
  const std::filesystem::path helper = program_folder() / std::filesystem::path(work.helper + ".exe");
  std::wstring command = quoted(helper.wstring());
  for (const std::string& argument : work.arguments)
    command += L" " + quoted(fs_path(argument).wstring());

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  handle reading, writing;
  if (!CreatePipe(&reading.h, &writing.h, &inherited, 0)) return std::nullopt;
  SetHandleInformation(reading.h, HANDLE_FLAG_INHERIT, 0);
  handle nothing(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nothing.h;
  start.hStdOutput = writing.h;
  start.hStdError = nothing.h;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(helper.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &start, &process))
    return std::nullopt;
  handle child(process.hProcess);
  CloseHandle(process.hThread);
  // Only the child holds the pipe's end now: its end is the answer's end.
  writing.close();
  nothing.close();

  std::thread watch([&child] {
    if (WaitForSingleObject(child.h, milliseconds_allowed) == WAIT_TIMEOUT) TerminateProcess(child.h, 1);
  });
  std::string output;
  bool too_long = false;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(reading.h, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    if (output.size() + got > output_limit) {
      too_long = true;
      TerminateProcess(child.h, 1);
      break;
    }
    output.append(buffer, got);
  }
  watch.join();
  DWORD code = 1;
  if (too_long || !GetExitCodeProcess(child.h, &code) || code != 0) return std::nullopt;
  return output;
}

std::vector<std::string> begin_helper(int, char**) {
  // No "stopped working" window for a fault, and nothing printed.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  std::vector<std::string> arguments;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) arguments.push_back(utf8_of(std::filesystem::path(wide[i])));
    LocalFree(wide);
  }
  return arguments;
}

bool write_answer(const std::string& bytes) {
  _setmode(_fileno(stdout), _O_BINARY);
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

}  // namespace cohort::platform
