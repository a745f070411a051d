// A fresh, empty folder of its own under the temporary directory for one
// test (bh-NAME-XXXXXX), removed with all it holds when the test is done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bh {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    std::string templ = (std::filesystem::temp_directory_path() / ("bh-" + name + "-XXXXXX")).string();
    // A test without its folder cannot run; gtest reports the throw as its failure.
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("cannot make the scratch folder " + templ);
    path_ = templ;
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
