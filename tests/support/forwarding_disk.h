// The process's file system behind the disk seam, for tests that watch or change a few of its
// calls: every call goes to the real disk unless a subclass overrides it. It hands out no reader
// for other threads, so that no helper reads around the calls it watches.
#pragma once

#include "files/disk.h"

namespace finalcon::testing {

class ForwardingDisk : public Disk {
 public:
  PathInfo query(const std::string& path) override { return real_.query(path); }
  NameQuotes name_quotes() const override { return real_.name_quotes(); }
  int try_create(const std::string& path, const char*& failed_call) override {
    return real_.try_create(path, failed_call);
  }
  PlatformResult create_temporary(const std::string& path, std::string& temporary) override {
    return real_.create_temporary(path, temporary);
  }
  int replace(const std::string& temporary, const std::string& path) override {
    return real_.replace(temporary, path);
  }
  int remove(const std::string& path) override { return real_.remove(path); }
  int open_existing(const std::string& path, const char*& failed_call) override {
    return real_.open_existing(path, failed_call);
  }
  PlatformResult open(const std::string& path, Access access,
                      IfMissing if_missing = IfMissing::kCreate) override {
    return real_.open(path, access, if_missing);
  }
  PlatformResult read(Handle h, void* data, std::size_t size) override {
    return real_.read(h, data, size);
  }
  PlatformResult read_at(Handle h, void* data, std::size_t size, std::int64_t offset) override {
    return real_.read_at(h, data, size, offset);
  }
  PlatformResult write(Handle h, std::span<const ConstBytes> runs) override {
    return real_.write(h, runs);
  }
  PlatformResult seek(Handle h, std::int64_t offset) override { return real_.seek(h, offset); }
  PlatformResult length(Handle h) override { return real_.length(h); }
  int truncate(Handle h, std::int64_t length) override { return real_.truncate(h, length); }
  int close(Handle h) override { return real_.close(h); }
  std::string error_text(int error, ErrorCodes codes) override {
    return real_.error_text(error, codes);
  }

 protected:
  Disk& real_ = process_disk();
};

}  // namespace finalcon::testing
