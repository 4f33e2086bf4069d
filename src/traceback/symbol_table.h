// The symbol table of an executable file: the name of the routine whose code holds an address.
//
// The traceback line names the routine that holds the failing statement as the program's own
// executable records it. These readers look that name up in the file's bytes, which they take
// through FileBytes, so that the platform opens the file and tests feed crafted bytes. Every
// offset, size and count in the file is checked against the file before it is used: a truncated,
// stripped or hostile file gives no name, never a read outside the file or outside a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace finalcon {

// Random access to the bytes of a file.
class FileBytes {
 public:
  virtual ~FileBytes() = default;

  // The file's length in bytes.
  virtual std::uint64_t size() const = 0;

  // Reads exactly `size` bytes at `offset`; false when the file holds fewer there or the read
  // fails.
  virtual bool read(std::uint64_t offset, void* data, std::size_t size) const = 0;
};

// A file of a known length read with positioned reads that may move fewer bytes than asked for:
// the base of the platforms' executable files.
class PositionedFile : public FileBytes {
 public:
  PositionedFile() = default;
  PositionedFile(const PositionedFile&) = delete;
  PositionedFile& operator=(const PositionedFile&) = delete;

  std::uint64_t size() const final { return size_; }
  bool read(std::uint64_t offset, void* data, std::size_t size) const final;

 protected:
  // Reads up to `size` bytes at `offset`; the bytes moved, or 0 when none could be.
  virtual std::size_t read_part(std::uint64_t offset, void* data, std::size_t size) const = 0;

  std::uint64_t size_ = 0;  // set by the platform once the file is open
};

// Names longer than this are not taken.
inline constexpr std::size_t kLongestRoutineName = 1024;

// An ELF file, 32- or 64-bit, little-endian, whose running image has its program headers at the
// address `program_headers_at`: the name in the symbol table (.symtab) of the function whose
// range holds the running image's address `code_at`. The file's own program headers give the
// distance between the addresses in the file and those of the running image (none for a program
// loaded where it was linked). None when the file is no such ELF file, holds no symbol table or
// no function there holds the address.
std::optional<std::string> elf_routine_name(const FileBytes& file, std::uint64_t code_at,
                                            std::uint64_t program_headers_at);

// A PE image file: the name in its COFF symbol table of the function that holds the relative
// virtual address `code_rva` (the address minus the image's base): the nearest function symbol at
// or before it in the same section, since COFF symbols carry no size. None when the file is no PE
// image, holds no symbol table or no function symbol precedes the address in its section.
std::optional<std::string> pe_routine_name(const FileBytes& file, std::uint32_t code_rva);

}  // namespace finalcon
