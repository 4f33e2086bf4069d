#include "files/unit.h"

#include "files/file_policy.h"

namespace finalcon {

void Unit::open(std::span<const char> name_field, Style style, int statement,
                IfMissing if_missing) {
  std::string path;
  if (!path_from_name(name_field, path)) {
    raise_failure(failure_of(message::kInvalidFileName, number_, statement));
  }
  open_path(path, style, statement, if_missing);
}

void Unit::open_path(const std::string& path, Style style, int statement, IfMissing if_missing) {
  path_ = path;
  style_ = style;
  if_missing_ = if_missing;
  require(look_at_file(disk_, path_, number_, if_missing_, info_), statement);
  state_ = State::kConnected;
}

// Opens the file for transfer at the first record transfer, then checks the transfer's
// permission.
Outcome Unit::begin_transfer(bool writing) {
  if (state_ == State::kConnected) {
    Handle handle = kNoHandle;
    Outcome opened =
        open_for_transfer(disk_, path_, info_, style_, writing, if_missing_, number_, handle);
    if (!opened.ok()) return opened;
    if (Outcome attached = file_.attach(handle, is_regular_file()); !attached.ok()) {
      disk_.close(handle);
      return attached;
    }
    state_ = State::kOpen;
  }
  return check_permission(info_, writing, number_);
}

Outcome Unit::read(std::span<const Bytes> items, RecordPlace* place) {
  if (Outcome opened = begin_transfer(false); !opened.ok()) return opened;
  last_operation_ = LastOperation::kRead;
  return read_record_from(file_, style_, items, place);
}

Outcome Unit::write(std::span<const ConstBytes> items) {
  if (Outcome opened = begin_transfer(true); !opened.ok()) return opened;
  last_operation_ = LastOperation::kWrite;
  return write_record_to(file_, style_, items);
}

void Unit::finish(const EndingReport& report) {
  if (state_ != State::kOpen) return;
  file_.finish(last_operation_ == LastOperation::kWrite, report);
  state_ = State::kClosed;
}

}  // namespace finalcon
