// A unit: one of the program's two file connections, the input unit (10) and the output unit
// (11), tying the name and file rules (file_policy.h), the buffered file (buffered_file.h) and
// the record framing (records.h) together.
//
// open() connects a name to the unit: it checks the name and records what the file is, but leaves
// the file untouched; a missing input fails the open, for a missing output the creation is tried
// and undone. The first record transfer opens the file for transfer. Records are read and written
// whole, front to back. Reads and writes return an Outcome; callers that do not want a status pass
// it to require(). finish() ends the unit at the end of the run. A unit is used by one thread. The
// skip-ahead scan reaches the input unit through ScanInput (scan_input.h), which alone hands out
// readers for other threads.
//
// The output (opened with IfMissing::kCreate) is replaced, not rewritten, where it is a regular
// file or missing: its first write checks the file as a transfer open does (without changing it)
// and then writes into a temporary file beside it (disk.h: create_temporary), which the end of a
// run that did not fail puts in the file's place and the end of any other run removes. So a
// failed run leaves an existing output byte for byte and no output where there was none. An
// output that is no regular file (the null device, a pipe, a device) is written directly.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "files/buffered_file.h"
#include "files/disk.h"
#include "files/records.h"
#include "files/temporary_guard.h"

namespace finalcon {

// How the run ends, for the output's finishing: after a normal stop, the temporary file is put in
// the output's place; after a failure it is removed.
enum class RunEnd { kNormal, kFailed };

class Unit {
 public:
  // `guard`, when given, hears of every change of the output's temporary file, as this unit's,
  // and of a missing output's tried creation at the open (the process's interrupts, which remove
  // the file with the other units' files).
  Unit(Disk& disk, int number, TemporaryGuard* guard = nullptr)
      : disk_(disk), number_(number), guard_(guard), file_(disk, number) {}
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // Connects the unit to the file that the 80-character name field names, in `style`; a name
  // that names no file is made by the output (kCreate) or fails the open (kFail), as `if_missing`
  // says. A name that names the file of `other` (the input, when this is the output) fails before
  // anything is created. A failure raises the report of `statement`.
  void open(std::span<const char> name_field, Style style, int statement,
            IfMissing if_missing = IfMissing::kCreate, const Unit* other = nullptr);
  // The same for a path as it stands, of any length and characters (the command line's names):
  // none of the name field's rules apply.
  void open_path(const std::string& path, Style style, int statement,
                 IfMissing if_missing = IfMissing::kCreate, const Unit* other = nullptr);

  // Reads one record into `items`, filled in order (records.h). Outcomes: 0; -1 when the file
  // ends where the read needs a byte; 134 when a record-framed payload is shorter than the items;
  // 1, 22, 62, 72 when the file cannot be opened for transfer or read. `place`, when given,
  // receives where the record lies once its items begin.
  Outcome read(std::span<const Bytes> items, RecordPlace* place = nullptr);

  // Goes back to the start of the open regular file with an empty buffer, for a scan read again
  // from the start.
  void rewind() { file_.rewind(); }

  // Writes one record from `items`, in order, with the style's framing.
  Outcome write(std::span<const ConstBytes> items);

  // Ends the unit at the end of the run: a unit that wrote passes on its buffer and is cut back
  // to the bytes this run wrote; an open unit is closed. A replaced output's temporary file then
  // takes the output's place after a normal end (and when finishing it failed in nothing), or is
  // removed. Failures go to `report`, and the finishing goes on.
  void finish(const EndingReport& report, RunEnd end = RunEnd::kNormal);
  // The first half of finish(): passes on the buffer, cuts the file back and closes it, leaving a
  // replaced output's temporary file where it is, so that a run writing several outputs can close
  // them all before it puts any in its place. False when that failed (reported to `report`);
  // finish() then removes the temporary file.
  bool close_transfer(const EndingReport& report);

  Style style() const { return style_; }
  // The file offset of the next byte a read takes (0 before the first transfer).
  std::int64_t read_offset() const { return file_.read_offset(); }
  bool is_regular_file() const { return info_.kind == FileKind::kRegular; }
  // The name of the temporary file that the output is written into, while it exists.
  const std::string& temporary() const { return temporary_; }

 private:
  // The skip-ahead scan's door (scan_input.h) reaches the buffered file, the disk and the state
  // below. It is a friend rather than a public part of Unit so that the door stays one narrow
  // class that the layering checks can name: a public accessor to the buffered file would hand
  // the offsets, views and readers for other threads to every caller of the unit, which the
  // plain scan, the write-out and the driver must never touch.
  friend class ScanInput;

  enum class State { kUnconnected, kConnected, kOpen, kClosed };
  enum class LastOperation { kNone, kRead, kWrite };

  Outcome begin_transfer(bool writing);
  Outcome open_temporary(Handle& handle);
  bool replaced() const { return if_missing_ == IfMissing::kCreate && is_regular_file(); }
  void change_temporary(const std::function<std::string()>& change);
  void finish_temporary(bool keep, const EndingReport& report);

  Disk& disk_;
  const int number_;
  TemporaryGuard* const guard_;
  std::string path_;
  std::string temporary_;
  Style style_ = Style::kRecordFramed;
  IfMissing if_missing_ = IfMissing::kCreate;
  State state_ = State::kUnconnected;
  bool closed_whole_ = true;  // whether close_transfer() passed everything on
  LastOperation last_operation_ = LastOperation::kNone;
  PathInfo info_;  // what the open found
  BufferedFile file_;
};

}  // namespace finalcon
