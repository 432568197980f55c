// What a command writes to standard output, for the tests that run norvane-report.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace health::testing {

inline std::string output_of(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer;
  for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) out.append(buffer.data(), got);
  return out;
}

}  // namespace health::testing
