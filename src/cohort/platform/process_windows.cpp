#include <windows.h>

#include "cohort/platform/paths.h"
#include "cohort/platform/process.h"

namespace cohort::platform {

std::int64_t process_id() { return static_cast<std::int64_t>(GetCurrentProcessId()); }

bool process_running(std::int64_t pid) {
  if (pid <= 0 || pid > 0xFFFFFFFFll) return false;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

std::string host_name() {
  wchar_t name[256];
  DWORD size = 256;
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return "localhost";
  return utf8_of(std::filesystem::path(std::wstring(name, size)));
}

std::string user_name() {
  wchar_t name[256];
  DWORD size = 256;
  if (!GetUserNameW(name, &size) || size == 0) return {};
  return utf8_of(std::filesystem::path(std::wstring(name, size - 1)));
}

}  // namespace cohort::platform
