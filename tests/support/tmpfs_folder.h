// A small tmpfs of its own, mounted on a fresh folder for one test: a real
// file system that runs out of space where the test wants it to. Mounting
// needs root; without it the folder is not mounted and the test says so.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace bh {

class TmpfsFolder {
 public:
  explicit TmpfsFolder(std::size_t kilobytes) {
    std::string templ = (std::filesystem::temp_directory_path() / "bh-tmpfs-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) return;
    path_ = templ;
    const std::string size = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, size.c_str()) == 0;
  }
  ~TmpfsFolder() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  TmpfsFolder(const TmpfsFolder&) = delete;
  TmpfsFolder& operator=(const TmpfsFolder&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }

  // Takes every free page left: a write that needs a new page fails with
  // ENOSPC from then on, while a file's last page keeps its free bytes.
  static void fill(const std::string& folder) {
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    static const char page[4096] = {};
    while (::write(fd, page, sizeof page) > 0) {
    }
    while (::write(fd, page, 1) > 0) {
    }
    ::close(fd);
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace bh
