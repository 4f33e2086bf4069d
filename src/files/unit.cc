#include "files/unit.h"

#include "files/file_policy.h"

namespace finalcon {

void Unit::open(std::span<const char> name_field, Style style, int statement, IfMissing if_missing,
                const Unit* other) {
  std::string path;
  if (!path_from_name(name_field, path, disk_.name_quotes())) {
    raise_failure(failure_of(message::kInvalidFileName, number_, statement));
  }
  open_path(path, style, statement, if_missing, other);
}

void Unit::open_path(const std::string& path, Style style, int statement, IfMissing if_missing,
                     const Unit* other) {
  path_ = path;
  style_ = style;
  if_missing_ = if_missing;
  if (other != nullptr && disk_.query(path_).identity.same_file_as(other->info_.identity)) {
    raise_failure(failure_of(message::kOutputIsTheInput, number_, statement));
  }
  // A missing output's tried creation and its undoing are whole with respect to an interrupt,
  // which would otherwise leave the empty file in the output's place.
  Outcome looked;
  change_temporary([&] {
    looked = look_at_file(disk_, path_, number_, if_missing_, info_);
    return temporary_;
  });
  require(looked, statement);
  state_ = State::kConnected;
}

void Unit::change_temporary(const std::function<std::string()>& change) {
  if (guard_ != nullptr) {
    guard_->whole(*this, change);
  } else {
    change();
  }
}

// The replaced output's first transfer: the file is checked as a transfer open checks it (opened
// as it would be for the write, then closed, unchanged), then the temporary file is made.
Outcome Unit::open_temporary(Handle& handle) {
  if (info_.exists) {
    Outcome opened =
        open_for_transfer(disk_, path_, info_, style_, true, if_missing_, number_, handle);
    if (!opened.ok()) return opened;
    disk_.close(handle);
    handle = kNoHandle;
  }
  if (Outcome permitted = check_permission(info_, true, number_); !permitted.ok()) return permitted;
  PlatformResult created;
  change_temporary([&] {
    created = disk_.create_temporary(path_, temporary_);
    if (created.error != 0) temporary_.clear();
    return temporary_;
  });
  if (created.error != 0) return file_.platform_failure(operation::kCreateFile, created.error);
  handle = static_cast<Handle>(created.value);
  return {};
}

// Opens the file for transfer at the first record transfer, then checks the transfer's
// permission.
Outcome Unit::begin_transfer(bool writing) {
  if (state_ == State::kConnected) {
    Handle handle = kNoHandle;
    Outcome opened = replaced() && writing ? open_temporary(handle)
                                           : open_for_transfer(disk_, path_, info_, style_, writing,
                                                               if_missing_, number_, handle);
    if (!opened.ok()) return opened;
    if (Outcome attached = file_.attach(handle, is_regular_file()); !attached.ok()) {
      disk_.close(handle);
      finish_temporary(false, [](const Failure&) {});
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
  // Set before the write, so finish() treats the unit as written even when this record fails.
  last_operation_ = LastOperation::kWrite;
  return write_record_to(file_, style_, items);
}

// Puts the closed temporary file in the output's place (`keep`) or removes it.
void Unit::finish_temporary(bool keep, const EndingReport& report) {
  if (temporary_.empty()) return;
  int error = 0;
  change_temporary([&] {
    error = keep ? disk_.replace(temporary_, path_) : disk_.remove(temporary_);
    // A temporary file that could not take the output's place is removed after all.
    if (error != 0 && keep && disk_.remove(temporary_) != 0) return temporary_;
    if (error != 0 && !keep) return temporary_;
    return std::string();
  });
  if (error != 0) {
    const Outcome failed =
        file_.platform_failure(keep ? operation::kMoveFileEx : operation::kDeleteFile, error);
    report(failure_of(failed, 0));
  }
  temporary_.clear();
}

bool Unit::close_transfer(const EndingReport& report) {
  if (state_ == State::kOpen) {
    closed_whole_ = file_.finish(last_operation_ == LastOperation::kWrite, report);
    state_ = State::kClosed;
  }
  return closed_whole_;
}

void Unit::finish(const EndingReport& report, RunEnd end) {
  if (state_ != State::kOpen && state_ != State::kClosed) return;
  const bool closed = close_transfer(report);
  finish_temporary(closed && end == RunEnd::kNormal, report);
}

}  // namespace finalcon
