// An in-memory file system with the same case-blind DOS names as the host's,
// and switches to make opens, reads and writes fail.
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/host_files.h"

namespace bh {

class MemoryFileSystem : public FileSystem {
 public:
  // Files by their case-folded name; the stored name keeps the case it was created with.
  struct Entry {
    std::string name;
    std::string data;
  };

  // Names (any case) whose every access fails.
  std::set<std::string> failing;
  // How many of the next opens (open, readAll, writeAll, append) fail.
  int failNextOpens = 0;
  // The errno value a failing open or write gives as its reason (0: none,
  // as from a file system that cannot tell). errno itself is left alone.
  int failureReason = 0;
  // Bytes a record write may still add to the files, as on a disk nearly
  // full: a write that needs more adds what fits and then fails (negative: no limit).
  std::int64_t spaceLeft = -1;

  // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
  // char above 127 may have.
  static std::string key(std::string_view name) {
    std::string k = normaliseDosName(name);
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
    return k;
  }

  // Bypasses the failure switches and replaces the whole entry, stored name included; writeAll
  // keeps the earlier name.
  void put(std::string_view name, std::string_view data) { files_[key(name)] = Entry{std::string(name), std::string(data)}; }
  std::string get(std::string_view name) const {
    auto it = files_.find(key(name));
    return it == files_.end() ? std::string() : it->second.data;
  }
  // The name the file was created under ("" when missing).
  std::string storedName(std::string_view name) const {
    auto it = files_.find(key(name));
    return it == files_.end() ? std::string() : it->second.name;
  }
  const std::map<std::string, Entry>& all() const { return files_; }

  std::string resolve(std::string_view name) const override {
    auto it = files_.find(key(name));
    return it == files_.end() ? normaliseDosName(name) : it->second.name;
  }
  bool exists(std::string_view name) const override { return files_.count(key(name)) != 0; }
  bool isDirectory(std::string_view name) const override {
    std::string k = key(name);
    if (!k.empty() && k.back() != '/') k += '/';
    return std::any_of(files_.begin(), files_.end(), [&](const auto& f) { return f.first.rfind(k, 0) == 0; });
  }
  FileFacts facts(std::string_view name) const override {
    auto it = files_.find(key(name));
    if (it != files_.end()) return {FileFacts::Kind::regular, static_cast<std::int64_t>(it->second.data.size())};
    return {isDirectory(name) ? FileFacts::Kind::folder : FileFacts::Kind::missing, 0};
  }
  bool remove(std::string_view name) override { return !fails(name) && files_.erase(key(name)) != 0; }
  std::optional<std::string> readAll(std::string_view name) override {
    if (fails(name) || !exists(name)) return std::nullopt;
    return files_[key(name)].data;
  }
  WriteResult writeAll(std::string_view name, std::string_view data) override {
    if (fails(name)) return WriteResult::failed(failureReason);
    entry(name).data = std::string(data);
    return {};
  }
  WriteResult append(std::string_view name, std::string_view data) override {
    if (fails(name)) return WriteResult::failed(failureReason);
    entry(name).data += data;
    return {};
  }
  OpenResult open(std::string_view name, OpenMode mode) override;

 private:
  // Each call uses up one pending failure, so callers ask once per operation, and before checking
  // existence: a missing file spends one too.
  bool fails(std::string_view name) {
    if (failNextOpens > 0) {
      --failNextOpens;
      return true;
    }
    return failing.count(key(name)) != 0;
  }
  Entry& entry(std::string_view name) {
    // try_emplace leaves an existing entry alone, so a rewrite under another case keeps the first
    // name.
    auto [it, added] = files_.try_emplace(key(name), Entry{std::string(name), {}});
    return it->second;
  }

  std::map<std::string, Entry> files_;
  friend class MemoryOpenFile;
};

class MemoryOpenFile : public OpenFile {
 public:
  MemoryOpenFile(MemoryFileSystem& fs, std::string key, bool writable) : fs_(fs), key_(std::move(key)), writable_(writable) {}
  std::int64_t size() override { return static_cast<std::int64_t>(data().size()); }
  bool readAt(std::int64_t offset, void* out, std::size_t n) override {
    const std::string& d = data();
    if (offset < 0 || static_cast<std::size_t>(offset) + n > d.size()) return false;
    std::memcpy(out, d.data() + offset, n);
    return true;
  }
  WriteResult writeAt(std::int64_t offset, const void* in, std::size_t n) override {
    if (!writable_ || offset < 0 || fs_.failing.count(key_)) return WriteResult::failed(fs_.failureReason);
    std::string& d = data();
    const std::int64_t growth = offset + static_cast<std::int64_t>(n) - static_cast<std::int64_t>(d.size());
    bool fits = true;
    if (fs_.spaceLeft >= 0 && growth > fs_.spaceLeft) {
      n = static_cast<std::size_t>(static_cast<std::int64_t>(d.size()) + fs_.spaceLeft - offset);
      fits = false;
    }
    if (fs_.spaceLeft >= 0 && growth > 0) fs_.spaceLeft -= std::min(growth, fs_.spaceLeft);
    if (d.size() < static_cast<std::size_t>(offset) + n) d.resize(static_cast<std::size_t>(offset) + n, '\0');
    std::memcpy(d.data() + offset, in, n);
    return fits ? WriteResult{} : WriteResult::failed(ENOSPC);
  }
  WriteResult truncate(std::int64_t size) override {
    if (!writable_ || size < 0 || fs_.failing.count(key_)) return WriteResult::failed(fs_.failureReason);
    data().resize(static_cast<std::size_t>(size), '\0');
    return {};
  }

 private:
  // Looked up on every call, so an open handle sees what writeAll or put changed meanwhile.
  std::string& data() { return fs_.files_[key_].data; }
  MemoryFileSystem& fs_;
  std::string key_;
  bool writable_;
};

inline OpenResult MemoryFileSystem::open(std::string_view name, OpenMode mode) {
  if (fails(name)) return OpenResult{nullptr, failureReason};
  if (mode == OpenMode::create) {
    entry(name).data.clear();
  } else if (!exists(name)) {
    return OpenResult{nullptr, ENOENT};
  }
  return OpenResult{std::make_unique<MemoryOpenFile>(*this, key(name), mode != OpenMode::readOnly), 0};
}

}  // namespace bh
