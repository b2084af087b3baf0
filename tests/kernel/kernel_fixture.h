// A fresh platform over the headless backend, with its own Windows folder in a
// temporary directory, for each kernel test.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/kernel/kernel.h"
#include "platform/platform.h"
#include "platform/win.h"
#include "tests/temporary_folder.h"

namespace kernel_test {

using TempDir = ::TemporaryFolder;

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::set<std::string> folder_listing(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    names.insert(it->path().filename().string());
  }
  return names;
}

// Runs `child` in a forked process and returns its exit status (-1 if it did not exit).
// The child inherits the parent's platform, which is current in it too.
template <class Child>
int run_in_child(Child child) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class KernelTest : public ::testing::Test {
 protected:
  // Beyond 32 bits, so that time() must keep the low 32.
  static constexpr std::int64_t start_seconds = 5'000'000'000;

  KernelTest() { make_platform(windows_dir()); }

  std::filesystem::path windows_dir() const { return temp_.path() / "windows"; }
  std::filesystem::path profile_path() const { return windows_dir() / "control.ini"; }
  const std::filesystem::path& temp_path() const { return temp_.path(); }

  void make_platform(const std::filesystem::path& folder) {
    platform_.reset();
    platform_ = std::make_unique<win::Platform>(backend_, win::PlatformOptions{folder});
  }

  void write_profile(const std::string& bytes) {
    std::filesystem::create_directories(windows_dir());
    write_bytes(profile_path(), bytes);
  }
  std::string profile() const { return read_bytes(profile_path()); }

  win::kernel::Kernel& kernel() { return win::Platform::current().kernel(); }
  win::Faults& faults() { return win::Platform::current().faults(); }
  host::HeadlessBackend& backend() { return backend_; }

 private:
  TempDir temp_;
  host::HeadlessBackend backend_{{64, 48}, std::vector<std::uint32_t>(64 * 48), start_seconds, {}};
  std::unique_ptr<win::Platform> platform_;
};

}  // namespace kernel_test
