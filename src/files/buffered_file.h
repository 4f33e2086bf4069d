// The buffered file: one open file, its 8192-byte transfer buffer and its file position.
//
// Reads take bytes from the buffer, refilling it with one platform read of up to a buffer at the
// file position; a regular file is read at explicit offsets, so moving the position past bytes
// costs no call. A fill right after such a move reads only kFillAfterSeekBytes, or takes them
// from an attached FillSource (the read-ahead). Writes collect bytes in the buffer and pass them
// on whenever it is full. A run of a buffer's size or more moves straight between the file and
// the caller's storage: read straight into it, or written from it in whole buffers' worth, with
// the rest kept in the buffer, so that every write call, its failure and the bytes that reach the
// file are those of a buffer filled and passed on in turn. Failures come back as outcomes whose
// message names the unit.
//
// Used by the one thread that owns the unit; see PositionedReader for other threads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/disk.h"
#include "files/outcome.h"

namespace finalcon {

inline constexpr std::size_t kTransferBufferBytes = 8192;
// A fill right after the file position moved past a long record's bytes reads only this much:
// what follows there is usually a trailing length field, the next header record and the next
// record's length field (61 bytes), and a read that touches fewer cache lines costs less.
inline constexpr std::size_t kFillAfterSeekBytes = 64;

// A source of the short fills that follow a move of the file position, read in advance.
class FillSource {
 public:
  virtual ~FillSource() = default;

  // The fill at `offset` into `data` (kFillAfterSeekBytes of room): true with `got` as the
  // platform read there would give it, false when the file must read it itself. Offsets never
  // go back from one call to the next.
  virtual bool take(std::int64_t offset, void* data, PlatformResult& got) = 0;
};

// How a write of a buffer's size or more moves: straight from the caller's storage (the program),
// or copied through the buffer. Only the tests pass kThroughBuffer, to show that a direct write
// fails where the same bytes through the buffer fail (files/buffered_file_test.cc); the program
// never does.
enum class LargeWrites { kDirect, kThroughBuffer };

class BufferedFile {
 public:
  BufferedFile(Disk& disk, int unit_number, LargeWrites large_writes = LargeWrites::kDirect)
      : disk_(disk), unit_number_(unit_number), large_writes_(large_writes) {}
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // Takes over an open handle, at the start of the file with an empty buffer. A regular file
  // (`positioned`) is read at explicit offsets; its length is taken now.
  Outcome attach(Handle handle, bool positioned);
  Handle handle() const { return handle_; }
  // A regular file's length when it was attached, or when it was last asked for again.
  std::int64_t known_length() const { return file_length_; }
  // A regular file's length as the platform reports it now.
  Outcome length_now(std::int64_t& length);
  // Back at the start of a regular file with an empty buffer, as after attach().
  void rewind();
  void set_fill_source(FillSource* source) { fill_source_ = source; }

  // ---- Reading ----
  std::size_t available() const { return fill_ - position_; }
  const unsigned char* next_bytes() const { return bytes_ + position_; }
  void consume(std::size_t n) { position_ += n; }
  // The file offset of the next byte a read takes.
  std::int64_t read_offset() const {
    return file_position_ - static_cast<std::int64_t>(available());
  }

  // Moves the next `size` bytes into `data`, or past them when `data` is null; `moved` counts
  // the bytes taken. End of file when the file ends first.
  Outcome take(unsigned char* data, std::size_t size, std::size_t& moved);
  // Makes sure at least one byte follows: end of file otherwise.
  Outcome require_a_byte();
  // Passes over `distance` bytes: inside the buffer, by moving the file position when they reach
  // more than a buffer's size beyond the buffer, else by refilling. End of file only when the
  // file ends before any byte of them could be read.
  Outcome skip(std::size_t distance);
  // Moves the read offset forward to `offset`, leaving the buffer as reading every byte up to
  // there would have left it: holding the window of the fill that brought the byte at `offset`,
  // read now if it is not the buffer's window already; `window_read` receives its offset then
  // (else -1), for the caller to tell which read would have filled it. For a scan that passed those
  // bytes elsewhere (in a view of the file); the bytes passed must all have been in the file.
  Outcome resume_at(std::int64_t offset, std::int64_t& window_read);
  // Reads `size` bytes at `offset` straight into `data`, leaving the buffer as it is.
  Outcome read_at(void* data, std::size_t size, std::int64_t offset);

  // ---- Writing ----
  std::size_t room() const { return kTransferBufferBytes - fill_; }
  // Appends bytes, passing the buffer on whenever it is full.
  Outcome put(const void* data, std::size_t size);
  // Passes the buffer's bytes on to the file. A failed call drops what it could not write: the
  // file position stays at the end of the written bytes.
  Outcome flush();

  // ---- End of the run ----
  // For a file that was written: passes on the buffer and cuts a longer file back to the end of
  // the written bytes. Then closes the file. Failures go to `report`; the finishing goes on.
  // Returns whether all of it went without a failure.
  bool finish(bool written, const EndingReport& report);

  Outcome platform_failure(const char* operation, int error);
  Outcome end_of_file() const { return finalcon::end_of_file(unit_number_); }
  Outcome end_of_record() const { return finalcon::end_of_record(unit_number_); }

 private:
  PlatformResult read_at_position(void* data, std::size_t size);
  std::int64_t present_beyond_position() const;
  Outcome refresh_length();
  Outcome pass_beyond_buffer(std::size_t distance);
  Outcome move_position(std::int64_t target);
  Outcome fill();
  Outcome flush_with(ConstBytes extra);

  Disk& disk_;
  const int unit_number_;
  const LargeWrites large_writes_;
  Handle handle_ = kNoHandle;
  bool positioned_ = false;
  FillSource* fill_source_ = nullptr;
  unsigned char bytes_[kTransferBufferBytes];
  std::size_t fill_ = 0;            // bytes valid
  std::size_t position_ = 0;        // next byte to take or to fill
  bool after_seek_ = false;         // the file position was just moved past bytes not read
  std::int64_t file_position_ = 0;  // offset of the buffer's next fill or flush
  std::int64_t file_length_ = 0;
};

}  // namespace finalcon
