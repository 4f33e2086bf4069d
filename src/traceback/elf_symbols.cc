// The ELF reader: the section headers, the symbol table and its string table.

#include <algorithm>
#include <cstring>
#include <vector>

#include "traceback/symbol_reading.h"
#include "traceback/symbol_table.h"

namespace finalcon {
namespace {

using symbols::Byte;
using symbols::kSymbolRunBytes;
using symbols::number;
using symbols::read_entry;
using symbols::table_within;
using symbols::text_at;

// Where the fields lie in the ELF records of one file class. `word` is the size of an address or
// offset (4 or 8); the other sizes are fixed by the format.
struct ElfLayout {
  // Each offset counts from the start of its own record. Fields that lie at the same place in both
  // classes are not listed and are read with plain numbers, such as a section's type at byte 4 or
  // a symbol's name at byte 0.
  std::size_t word;
  std::size_t header_bytes, e_phoff, e_shoff, e_phentsize, e_phnum, e_shentsize, e_shnum;
  std::size_t phdr_bytes, p_offset, p_vaddr, p_filesz;
  std::size_t shdr_bytes, sh_offset, sh_size, sh_link, sh_entsize;
  std::size_t sym_bytes, st_info, st_shndx, st_value, st_size;
};
// Both tables are filled by position, so their values must follow the order in which the fields
// are declared above.
constexpr ElfLayout kElf32 = {4,  52, 28, 32, 42, 44, 46, 48, 32, 4, 8,
                              16, 40, 16, 20, 24, 36, 16, 12, 14, 4, 8};
constexpr ElfLayout kElf64 = {8,  64, 32, 40, 54, 56, 58, 60, 56, 8, 16,
                              32, 64, 24, 32, 40, 56, 24, 4,  6,  8, 16};

constexpr std::uint64_t kProgramHeaderTable = 6;  // PT_PHDR
constexpr std::uint64_t kLoadable = 1;            // PT_LOAD
constexpr std::uint64_t kSymbolTable = 2;         // SHT_SYMTAB
constexpr std::uint64_t kStringTable = 3;         // SHT_STRTAB
constexpr unsigned kFunction = 2;                 // STT_FUNC
constexpr unsigned kGlobal = 1;                   // STB_GLOBAL

struct ElfSection {
  std::uint64_t type = 0, offset = 0, size = 0, link = 0, entry_bytes = 0;
};

// Holds references only, so the file and the layout must outlive it. The counts stay zero until
// read_header() succeeds, so that call comes before the lookups.
class ElfFile {
 public:
  ElfFile(const FileBytes& file, const ElfLayout& layout) : file_(file), l_(layout) {}

  bool read_header() {
    // Room for the larger of the two headers, 64 bytes; the 32-bit one fills 52.
    Byte h[64];
    if (!file_.read(0, h, l_.header_bytes)) return false;
    phoff_ = number(h + l_.e_phoff, l_.word);
    shoff_ = number(h + l_.e_shoff, l_.word);
    phentsize_ = number(h + l_.e_phentsize, 2);
    phnum_ = number(h + l_.e_phnum, 2);
    shentsize_ = number(h + l_.e_shentsize, 2);
    shnum_ = number(h + l_.e_shnum, 2);
    // A file of 65280 sections or more keeps their count in the first section header.
    if (shnum_ == 0 && shoff_ != 0) {
      ElfSection first;
      // The count is passed as 1 because shnum_ is still 0 here and would refuse index 0.
      if (!section(0, first, 1)) return false;
      shnum_ = first.size;
    }
    // Offsets and counts come straight from the file, so both tables are checked before a loop
    // runs over them.
    return table_within(file_, phoff_, phnum_, phentsize_) &&
           table_within(file_, shoff_, shnum_, shentsize_);
  }

  // The address the file gives its program headers: that of the table itself, or its place in
  // the loadable segment that holds it.
  std::optional<std::uint64_t> program_headers_address() const {
    std::optional<std::uint64_t> in_segment;
    Byte p[56];
    for (std::uint64_t i = 0; i < phnum_; ++i) {
      if (!read_entry(file_, phoff_, i, phentsize_, p, l_.phdr_bytes)) return std::nullopt;
      const std::uint64_t type = number(p, 4);
      const std::uint64_t offset = number(p + l_.p_offset, l_.word);
      const std::uint64_t vaddr = number(p + l_.p_vaddr, l_.word);
      if (type == kProgramHeaderTable) return vaddr;
      // The offset is compared first so that the unsigned subtraction cannot wrap. With the table
      // at 64 and a segment of 4096 file bytes from offset 0 at address 0x400000, the result is
      // 0x400040. The loop goes on, since a later table entry of its own takes precedence.
      if (type == kLoadable && !in_segment && offset <= phoff_ &&
          phoff_ - offset < number(p + l_.p_filesz, l_.word)) {
        in_segment = vaddr + (phoff_ - offset);
      }
    }
    return in_segment;
  }

  // On failure `s` keeps its former contents.
  bool section(std::uint64_t index, ElfSection& s, std::uint64_t count) const {
    Byte h[64];
    if (index >= count || !read_entry(file_, shoff_, index, shentsize_, h, l_.shdr_bytes))
      return false;
    s.type = number(h + 4, 4);
    s.offset = number(h + l_.sh_offset, l_.word);
    s.size = number(h + l_.sh_size, l_.word);
    s.link = number(h + l_.sh_link, 4);
    s.entry_bytes = number(h + l_.sh_entsize, l_.word);
    return true;
  }

  std::optional<std::string> function_holding(std::uint64_t value) const {
    ElfSection symbols;
    std::uint64_t i = 0;
    while (i < shnum_ && (!section(i, symbols, shnum_) || symbols.type != kSymbolTable)) ++i;
    ElfSection names;
    // The lower bound keeps every field read below inside its entry and the divisor above zero;
    // the upper bound makes a run hold at least one entry, without which the loop over runs would
    // not advance.
    if (i == shnum_ || !section(symbols.link, names, shnum_) || names.type != kStringTable ||
        symbols.entry_bytes < l_.sym_bytes || symbols.entry_bytes > kSymbolRunBytes) {
      return std::nullopt;
    }
    const std::uint64_t count = symbols.size / symbols.entry_bytes;
    if (!table_within(file_, symbols.offset, count, symbols.entry_bytes)) return std::nullopt;
    const std::uint64_t per_run = kSymbolRunBytes / symbols.entry_bytes;
    std::vector<Byte> run(static_cast<std::size_t>(per_run * symbols.entry_bytes));
    std::optional<std::uint64_t> found;  // the name's offset; a global symbol ends the search
    for (std::uint64_t first = 0; first < count; first += per_run) {
      const std::uint64_t n = std::min(per_run, count - first);
      const auto bytes = static_cast<std::size_t>(n * symbols.entry_bytes);
      if (!file_.read(symbols.offset + first * symbols.entry_bytes, run.data(), bytes))
        return std::nullopt;
      for (std::uint64_t k = 0; k < n; ++k) {
        const Byte* s = run.data() + k * symbols.entry_bytes;
        const unsigned info = s[l_.st_info];
        const std::uint64_t start = number(s + l_.st_value, l_.word);
        const std::uint64_t size = number(s + l_.st_size, l_.word);
        // Symbols of section 0 are undefined here and are passed over. A function at 0x1000 of
        // size 0x20 holds 0x101f but not 0x1020; one of size 0 matches its start alone. Testing
        // `value < start` first keeps the difference from wrapping.
        if ((info & 0xf) != kFunction || number(s + l_.st_shndx, 2) == 0 || value < start ||
            (size == 0 ? value != start : value - start >= size)) {
          continue;
        }
        // The first match of another binding is kept as a fallback, and a global one replaces it:
        // info 0x02 is a local function, 0x12 a global one.
        if (!found || (info >> 4) == kGlobal) found = number(s, 4);
        if ((info >> 4) == kGlobal) return text_at(file_, names.offset, names.size, *found);
      }
    }
    if (!found) return std::nullopt;
    return text_at(file_, names.offset, names.size, *found);
  }

 private:
  const FileBytes& file_;
  const ElfLayout& l_;
  std::uint64_t phoff_ = 0, shoff_ = 0, phentsize_ = 0, phnum_ = 0, shentsize_ = 0, shnum_ = 0;
};

}  // namespace

std::optional<std::string> elf_routine_name(const FileBytes& file, std::uint64_t code_at,
                                            std::uint64_t program_headers_at) {
  Byte ident[16];
  // The magic is two literals because the E would otherwise be read as part of the hex escape.
  // Byte 5 must be 1, the mark of little-endian data.
  if (!file.read(0, ident, sizeof ident) ||
      std::memcmp(ident,
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      ident[5] != 1) {
    return std::nullopt;
  }
  // Byte 4 gives the file class: 2 for 64-bit, 1 for 32-bit.
  const ElfLayout* layout = ident[4] == 2 ? &kElf64 : ident[4] == 1 ? &kElf32 : nullptr;
  if (layout == nullptr) return std::nullopt;
  ElfFile elf(file, *layout);
  if (!elf.read_header()) return std::nullopt;
  const std::optional<std::uint64_t> headers = elf.program_headers_address();
  if (!headers) return std::nullopt;
  // The running image lies `program_headers_at - *headers` above the addresses of the file.
  std::uint64_t value = code_at - (program_headers_at - *headers);
  // The 64-bit subtraction may wrap, while 32-bit symbol addresses stay within four bytes: 0x10
  // less a shift of 0x20 becomes 0xfffffff0.
  if (layout->word == 4) value &= 0xffffffffu;
  return elf.function_holding(value);
}

}  // namespace finalcon
