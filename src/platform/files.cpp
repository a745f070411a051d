#include "platform/files.h"

namespace bh {

namespace {

class CreatedOnlyLock : public FileLock {
 public:
  explicit CreatedOnlyLock(bool created) : created_(created) {}
  bool created() const override { return created_; }

 private:
  bool created_;
};

}  // namespace

FileFacts FileSystem::facts(std::string_view name) const {
  if (isDirectory(name)) return {FileFacts::Kind::folder, 0};
  return {exists(name) ? FileFacts::Kind::regular : FileFacts::Kind::missing, 0};
}

std::unique_ptr<FileLock> FileSystem::lockExclusive(std::string_view name) {
  bool existed = exists(name);
  if (!existed && !writeAll(name, "")) return nullptr;
  return std::make_unique<CreatedOnlyLock>(!existed);
}

}  // namespace bh
