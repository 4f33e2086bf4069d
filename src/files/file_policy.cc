#include "files/file_policy.h"

namespace finalcon {
namespace {

bool is_regular(const PathInfo& info) { return info.kind == FileKind::kRegular; }

}  // namespace

bool path_from_name(std::span<const char> field, std::string& path, NameQuotes quotes) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c == '\0') return false;
    if (c != '/' && c != '\\') continue;
    if (i + 1 == field.size()) return false;
    if (field[i + 1] == '/') return false;
    if (i > 0 && field[i - 1] == ' ') return false;
  }
  std::size_t end = field.size();
  while (end > 0 && field[end - 1] == ' ') --end;
  path.assign(field.data(), end);
  if (quotes == NameQuotes::kAroundTheName && path.size() >= 2 && path.front() == '"' &&
      path.back() == '"' && path.find('"', 1) == path.size() - 1) {
    path = path.substr(1, path.size() - 2);
  }
  return !path.empty();
}

Outcome look_at_file(Disk& disk, const std::string& path, int unit_number, IfMissing if_missing,
                     PathInfo& info) {
  info = disk.query(path);
  if (info.exists) return {};
  const char* failed_call = operation::kOpen;
  const int error = if_missing == IfMissing::kCreate ? disk.try_create(path, failed_call)
                                                     : disk.open_existing(path, failed_call);
  if (error != 0) {
    return platform_failure(disk.error_text(error, ErrorCodes::kRuntime), failed_call, error,
                            unit_number);
  }
  // The output can be made (and is not yet); or another program has just made the file that the
  // look missed, which is looked at again (should the input have gone again, its first transfer
  // says so).
  info = disk.query(path);
  if (!info.exists && if_missing == IfMissing::kFail) {
    info = PathInfo{};
    info.exists = true;
  }
  return {};
}

Outcome open_for_transfer(Disk& disk, const std::string& path, const PathInfo& info, Style style,
                          bool writing, IfMissing if_missing, int unit_number, Handle& handle) {
  if (info.kind == FileKind::kDirectory) {
    return failed(read_status::kDirectory, message::kDirectory, unit_number);
  }
  // Checked before any open: opening a pipe or device could wait for its other end first.
  if (style == Style::kRecordFramed && !is_regular(info) && !(writing && info.null_device)) {
    return failed(read_status::kTerminalDevice, message::kTerminalDevice, unit_number);
  }
  // A pipe or device is opened only for the transfer at hand, so that a pipe read sees the end
  // of its writer's data.
  const Access regular_attempts[] = {Access::kReadWrite, Access::kReadOnly, Access::kWriteOnly};
  std::span<const Access> attempts(regular_attempts);
  const Access single = writing ? Access::kWriteOnly : Access::kReadOnly;
  if (!is_regular(info)) {
    attempts = std::span<const Access>(&single, 1);
  } else if (!info.writable) {
    attempts = attempts.subspan(1, 1);
  }
  PlatformResult opened;
  for (Access access : attempts) {
    opened = disk.open(path, access, if_missing);
    if (opened.error == 0) break;
  }
  if (opened.error != 0) {
    return platform_failure(disk.error_text(opened.error, ErrorCodes::kSystem),
                            operation::kCreateFile, opened.error, unit_number);
  }
  handle = static_cast<Handle>(opened.value);
  return {};
}

Outcome check_permission(const PathInfo& info, bool writing, int unit_number) {
  if (is_regular(info) && (writing ? !info.writable : !info.readable)) {
    return failed(read_status::kPermission, message::kPermissionDenied, unit_number);
  }
  return {};
}

}  // namespace finalcon
