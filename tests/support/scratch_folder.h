// A fresh, empty folder of its own under the temporary directory for one
// test (bh-NAME-XXXXXX), removed with all it holds when the test is done.
#pragma once

#ifdef _WIN32
#include <process.h>

#include <atomic>
#else
#include <stdlib.h>
#endif

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bh {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
#ifdef _WIN32
    // No mkdtemp here: the process and a count make the name its own.
    static std::atomic<unsigned> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("bh-" + name + "-" + std::to_string(_getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    if (!std::filesystem::create_directory(path_))
      throw std::runtime_error("cannot make the scratch folder " + path_.string());
#else
    std::string templ = (std::filesystem::temp_directory_path() / ("bh-" + name + "-XXXXXX")).string();
    // A test without its folder cannot run; gtest reports the throw as its failure.
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("cannot make the scratch folder " + templ);
    path_ = templ;
#endif
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace bh
