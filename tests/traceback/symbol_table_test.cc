// The symbol table readers on small ELF and PE images built here byte by byte: the names they
// find, and truncated, corrupted and hostile images, which must give no name or a name of the
// image, never a read outside it.

#include "traceback/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace finalcon {
namespace {

// An image in memory: a read that asks for bytes outside it gets false.
class Image final : public FileBytes {
 public:
  explicit Image(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, void* data, std::size_t size) const override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    std::memcpy(data, bytes_.data() + offset, size);
    return true;
  }

 private:
  std::string bytes_;
};

void put(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
  if (bytes.size() < at + width) bytes.resize(at + width, '\0');
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

struct Symbol {
  std::string name;
  unsigned type;  // 2 a function, 1 an object
  unsigned bind;  // 0 local, 1 global
  std::uint64_t value, size;
  unsigned section = 1;  // 0: undefined
};

// Where the parts of a built ELF image lie, for the tests that damage them.
struct Elf {
  std::string bytes;
  std::size_t section_headers = 0, symbols = 0, strings = 0;
  std::size_t section_header_bytes = 0, symbol_bytes = 0;
};

constexpr std::uint64_t kTextAt = 0x1000;

// An ELF file of `elf_class` (1: 32-bit, 2: 64-bit): one loadable segment at `load_at` holding
// the whole file, then the symbols, their names, and the section headers (null, .text, .symtab,
// .strtab) at the end. A program header table entry (PT_PHDR) only when `phdr_entry`.
Elf build_elf(int elf_class, const std::vector<Symbol>& symbols, std::uint64_t load_at,
              bool phdr_entry, bool with_symbols = true) {
  const bool wide = elf_class == 2;
  const std::size_t word = wide ? 8 : 4;
  const std::size_t header = wide ? 64 : 52, phdr = wide ? 56 : 32, shdr = wide ? 64 : 40;
  const std::size_t sym = wide ? 24 : 16;
  Elf elf;
  std::string& b = elf.bytes;
  b = std::string(
      "\x7f"
      "ELF",
      4);
  put(b, 4, static_cast<std::uint64_t>(elf_class), 1);
  put(b, 5, 1, 1);  // little-endian
  put(b, 6, 1, 1);
  put(b, 16, 3, 2);  // a position-independent executable
  const std::size_t phnum = phdr_entry ? 2 : 1;
  put(b, wide ? 32 : 28, header, word);  // e_phoff
  put(b, wide ? 54 : 42, phdr, 2);
  put(b, wide ? 56 : 44, phnum, 2);
  put(b, wide ? 58 : 46, shdr, 2);
  put(b, wide ? 60 : 48, 4, 2);
  b.resize(header + phnum * phdr, '\0');

  elf.symbols = b.size();
  elf.symbol_bytes = sym;
  std::string names(1, '\0');
  std::vector<Symbol> all = {{"", 0, 0, 0, 0, 0}};
  all.insert(all.end(), symbols.begin(), symbols.end());
  for (const Symbol& s : all) {
    const std::size_t at = b.size();
    const std::size_t name = s.name.empty() ? 0 : names.size();
    if (!s.name.empty()) names += s.name + '\0';
    put(b, at, name, 4);
    put(b, at + (wide ? 4 : 12), s.bind << 4 | s.type, 1);
    put(b, at + (wide ? 6 : 14), s.section, 2);
    put(b, at + (wide ? 8 : 4), s.value, word);
    put(b, at + (wide ? 16 : 8), s.size, word);
    b.resize(at + sym, '\0');
  }
  elf.strings = b.size();
  b += names;
  while (b.size() % 8 != 0) b += '\0';
  elf.section_headers = b.size();
  elf.section_header_bytes = shdr;
  put(b, wide ? 40 : 32, elf.section_headers, word);  // e_shoff
  struct Section {
    unsigned type;
    std::uint64_t offset, size, link, entry;
  };
  const Section sections[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0x100, 0, 0},
      {with_symbols ? 2u : 1u, elf.symbols, all.size() * sym, 3, sym},
      {3, elf.strings, names.size(), 0, 0},
  };
  for (const Section& s : sections) {
    const std::size_t at = b.size();
    put(b, at + 4, s.type, 4);
    put(b, at + (wide ? 24 : 16), s.offset, word);
    put(b, at + (wide ? 32 : 20), s.size, word);
    put(b, at + (wide ? 40 : 24), s.link, 4);
    put(b, at + (wide ? 56 : 36), s.entry, word);
    b.resize(at + shdr, '\0');
  }
  // The segment holds the whole file; the table entry, if any, lies first.
  std::size_t at = header;
  if (phdr_entry) {
    put(b, at, 6, 4);
    put(b, at + (wide ? 8 : 4), header, word);
    put(b, at + (wide ? 16 : 8), load_at + header, word);
    at += phdr;
  }
  put(b, at, 1, 4);
  put(b, at + (wide ? 8 : 4), 0, word);
  put(b, at + (wide ? 16 : 8), load_at, word);
  put(b, at + (wide ? 32 : 16), b.size(), word);
  return elf;
}

const std::vector<Symbol> kSymbols = {
    {"main.cc", 4, 0, 0, 0, 0xfff1},     // a file symbol, absolute
    {"helper", 2, 0, kTextAt, 0x20, 1},  // a local function
    {"alias_of_main", 2, 0, kTextAt + 0x40, 0x30, 1},
    {"main", 2, 1, kTextAt + 0x40, 0x30, 1},  // the global one of the two wins
    {"table", 1, 1, kTextAt + 0x50, 8, 1},    // an object inside main's range
    {"marker", 2, 1, kTextAt + 0x100, 0, 1},  // a function without a size: its address only
    {"puts", 2, 1, 0, 0, 0},                  // undefined
};

// The running image's program headers lie at its load address plus their offset in the file.
std::optional<std::string> elf_name(const Elf& elf, std::uint64_t bias, std::uint64_t address,
                                    int elf_class) {
  const std::uint64_t headers_in_file = elf_class == 2 ? 64 : 52;
  return elf_routine_name(Image(elf.bytes), bias + address, bias + headers_in_file);
}

TEST(ElfSymbols, NameOfTheFunctionWhoseRangeHoldsTheAddress) {
  struct Case {
    std::uint64_t address;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {kTextAt + 0x40, "main"}, {kTextAt + 0x6f, "main"},
      {kTextAt + 0x52, "main"}, {kTextAt + 0x70, {}},
      {kTextAt, "helper"},      {kTextAt + 0x1f, "helper"},
      {kTextAt + 0x20, {}},     {kTextAt + 0x100, "marker"},
      {kTextAt + 0x101, {}},    {0, {}},
  };
  for (int elf_class : {1, 2}) {
    for (bool phdr_entry : {false, true}) {
      // Linked to run where it lies, and moved by the loader as a position-independent program.
      for (std::uint64_t bias : {std::uint64_t{0}, std::uint64_t{0x5a000000}}) {
        const Elf elf = build_elf(elf_class, kSymbols, 0, phdr_entry);
        for (const Case& c : cases) {
          EXPECT_EQ(elf_name(elf, bias, c.address, elf_class), c.name)
              << "class " << elf_class << " phdr " << phdr_entry << " bias " << bias << " at "
              << c.address;
        }
      }
    }
  }
}

TEST(ElfSymbols, FileLinkedAtAnAddressOfItsOwn) {
  const Elf elf = build_elf(2, {{"main", 2, 1, 0x401040, 0x30, 1}}, 0x400000, false);
  EXPECT_EQ(elf_routine_name(Image(elf.bytes), 0x401050, 0x400040), "main");
  // Loaded elsewhere: the same distance from the program headers.
  EXPECT_EQ(elf_routine_name(Image(elf.bytes), 0x7f0000401050, 0x7f0000400040), "main");
  EXPECT_EQ(elf_routine_name(Image(elf.bytes), 0x401050, 0x7f0000400040), std::nullopt);
}

TEST(ElfSymbols, NoNameWithoutASymbolTableOrForAnotherFormat) {
  const Elf stripped = build_elf(2, kSymbols, 0, false, false);
  EXPECT_EQ(elf_name(stripped, 0, kTextAt + 0x40, 2), std::nullopt);
  const Elf good = build_elf(2, kSymbols, 0, false);
  for (auto damage : std::vector<std::function<void(std::string&)>>{
           [](std::string& b) { b[0] = 'M'; },  // not ELF
           [](std::string& b) { b[5] = 2; },    // big-endian
           [](std::string& b) { b[4] = 3; },    // no such class
           [](std::string& b) { b.clear(); },
       }) {
    std::string bytes = good.bytes;
    damage(bytes);
    EXPECT_EQ(elf_routine_name(Image(bytes), kTextAt + 0x40, 64), std::nullopt);
  }
}

TEST(ElfSymbols, HostileSizesAndOffsetsGiveNoName) {
  const Elf good = build_elf(2, kSymbols, 0, false);
  const std::size_t symtab = good.section_headers + 2 * good.section_header_bytes;
  const std::size_t strtab = good.section_headers + 3 * good.section_header_bytes;
  const std::size_t main_symbol = good.symbols + 4 * good.symbol_bytes;
  struct Case {
    std::string what;
    std::size_t at;
    std::uint64_t value;
    std::size_t width;
    std::size_t also_at = 0;  // a second field, 8 bytes, set to 2^40
  };
  const std::vector<Case> cases = {
      {"section count beyond the file", 60, 0xffff, 2},
      {"section count in the first header, huge", 60, 0, 2, good.section_headers + 32},
      {"section headers past the end", 40, 1ull << 62, 8},
      {"section header size too small", 58, 16, 2},
      {"program header count beyond the file", 56, 0xffff, 2},
      {"program headers past the end", 32, ~0ull - 8, 8},
      {"symbol table size huge", symtab + 32, ~0ull, 8},
      {"symbol table past the end", symtab + 24, 1ull << 40, 8},
      {"symbol size zero", symtab + 56, 0, 8},
      {"symbol size smaller than a symbol", symtab + 56, 8, 8},
      {"symbol size larger than a run", symtab + 56, 1 << 20, 8},
      {"names section out of range", symtab + 40, 99, 4},
      {"names section not a string table", symtab + 40, 2, 4},
      {"string table past the end", strtab + 24, 1ull << 40, 8},
      {"string table ending inside the name", strtab + 32, 32, 8},
      {"name offset beyond the string table", main_symbol, 1 << 20, 4},
      {"name offset at the empty name", main_symbol, 0, 4},
  };
  ASSERT_EQ(elf_name(good, 0, kTextAt + 0x40, 2), "main");
  for (const Case& c : cases) {
    Elf bad = good;
    put(bad.bytes, c.at, c.value, c.width);
    if (c.also_at != 0) put(bad.bytes, c.also_at, 1ull << 40, 8);
    ASSERT_EQ(bad.bytes.size(), good.bytes.size()) << c.what;
    EXPECT_EQ(elf_name(bad, 0, kTextAt + 0x40, 2), std::nullopt) << c.what;
  }
}

TEST(ElfSymbols, NameLongerThanTheLimitIsNotTaken) {
  const std::string longest(kLongestRoutineName, 'n');
  const Elf fits = build_elf(2, {{longest, 2, 1, kTextAt, 0x10, 1}}, 0, false);
  EXPECT_EQ(elf_name(fits, 0, kTextAt, 2), longest);
  const Elf too_long = build_elf(2, {{longest + "n", 2, 1, kTextAt, 0x10, 1}}, 0, false);
  EXPECT_EQ(elf_name(too_long, 0, kTextAt, 2), std::nullopt);
}

// Every prefix of an image and every image with one byte changed: the reader must stay inside
// the bytes (the sanitizer builds check that). A prefix gives no name or the whole image's; a
// changed byte may change the name found, but never makes it empty or longer than the limit.
void expect_sound_on_damage(const std::string& bytes,
                            const std::function<std::optional<std::string>(const Image&)>& name) {
  auto acceptable = [](const std::optional<std::string>& n) {
    return !n || (!n->empty() && n->size() <= kLongestRoutineName);
  };
  const std::optional<std::string> whole = name(Image(bytes));
  ASSERT_TRUE(whole.has_value());
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::optional<std::string> n = name(Image(bytes.substr(0, size)));
    EXPECT_TRUE(!n || n == whole) << "cut to " << size << ": " << *n;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (int value : {0x00, 0xff, 0x80, 0x7f, 0x01}) {
      std::string changed = bytes;
      changed[at] = static_cast<char>(value);
      EXPECT_TRUE(acceptable(name(Image(changed)))) << "byte " << at << " = " << value;
    }
  }
}

TEST(ElfSymbols, TruncatedAndCorruptedImages) {
  for (int elf_class : {1, 2}) {
    const Elf elf = build_elf(elf_class, kSymbols, 0, true);
    expect_sound_on_damage(elf.bytes, [&](const Image& image) {
      return elf_routine_name(image, kTextAt + 0x40, elf_class == 2 ? 64 : 52);
    });
  }
}

// A PE image: DOS header, signature, COFF header, a short optional header, two sections (.text
// at 0x1000, .data at 0x3000), the COFF symbols and their string table.
struct Pe {
  std::string bytes;
  std::size_t symbols = 0, strings = 0;
};

struct CoffSymbol {
  std::string name;  // more than 8 characters go to the string table
  std::uint32_t value;
  int section;
  unsigned type, storage;
  int aux = 0;
  std::string aux_bytes = {};  // the auxiliary records' bytes
};

Pe build_pe(const std::vector<CoffSymbol>& symbols) {
  Pe pe;
  std::string& b = pe.bytes;
  b = "MZ";
  put(b, 0x3c, 0x40, 4);
  b.resize(0x40, '\0');
  b += std::string("PE\0\0", 4);
  const std::size_t coff = b.size();
  put(b, coff, 0x8664, 2);
  put(b, coff + 2, 2, 2);
  put(b, coff + 16, 16, 2);  // optional header size
  b.resize(coff + 20 + 16, '\x0b');
  struct Section {
    const char* name;
    std::uint32_t va, virtual_size, raw_size;
  };
  for (const Section& s :
       {Section{".text", 0x1000, 0x1800, 0x2000}, Section{".data", 0x3000, 0x80, 0}}) {
    const std::size_t at = b.size();
    b.resize(at + 40, '\0');
    std::memcpy(b.data() + at, s.name, std::strlen(s.name));
    put(b, at + 8, s.virtual_size, 4);
    put(b, at + 12, s.va, 4);
    put(b, at + 16, s.raw_size, 4);
  }
  pe.symbols = b.size();
  std::string strings(4, '\0');
  std::size_t records = 0;
  for (const CoffSymbol& s : symbols) {
    const std::size_t at = b.size();
    b.resize(at + 18, '\0');
    if (s.name.size() <= 8) {
      std::memcpy(b.data() + at, s.name.data(), s.name.size());
    } else {
      put(b, at + 4, strings.size(), 4);
      strings += s.name + '\0';
    }
    put(b, at + 8, s.value, 4);
    put(b, at + 12, static_cast<std::uint16_t>(s.section), 2);
    put(b, at + 14, s.type, 2);
    put(b, at + 16, s.storage, 1);
    put(b, at + 17, static_cast<unsigned>(s.aux), 1);
    std::string aux = s.aux_bytes;
    aux.resize(18 * static_cast<std::size_t>(s.aux), '\0');
    b += aux;
    records += 1 + static_cast<std::size_t>(s.aux);
  }
  put(strings, 0, strings.size(), 4);
  pe.strings = b.size();
  b += strings;
  put(b, coff + 8, pe.symbols, 4);
  put(b, coff + 12, records, 4);
  return pe;
}

// An auxiliary record that would read as a function symbol at .text + 0x180 if it were taken for
// one.
std::string function_lookalike() {
  std::string r = "trap";
  r.resize(18, '\0');
  put(r, 8, 0x180, 4);
  put(r, 12, 1, 2);
  put(r, 14, 0x20, 2);
  put(r, 16, 2, 1);
  return r;
}

const std::vector<CoffSymbol> kCoffSymbols = {
    {".file", 0, -2, 0, 103, 1, function_lookalike()},
    {"helper", 0x10, 1, 0x20, 3},
    {"main", 0x100, 1, 0x20, 2},
    {"main_alt", 0x100, 1, 0x20, 3},  // a static alias: the external one wins
    {"table", 0x150, 1, 0x00, 2},     // data, not a function
    {"a_long_routine_name", 0x400, 1, 0x20, 2},
    {"on_data", 0x10, 2, 0x20, 2},
    {"absolute", 0x2000, -1, 0x20, 2},
};

TEST(PeSymbols, NearestFunctionAtOrBeforeTheAddressInItsSection) {
  struct Case {
    std::uint32_t rva;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {0x1100, "main"},
      {0x1150, "main"},
      {0x1190, "main"},
      {0x13ff, "main"},
      {0x1010, "helper"},
      {0x10ff, "helper"},
      {0x100f, {}},
      {0x1400, "a_long_routine_name"},
      {0x27ff, "a_long_routine_name"},
      {0x2800, {}},
      {0x3010, "on_data"},
      {0x3000, {}},
      {0x0500, {}},
      {0x9000, {}},
  };
  const Pe pe = build_pe(kCoffSymbols);
  for (const Case& c : cases) {
    EXPECT_EQ(pe_routine_name(Image(pe.bytes), c.rva), c.name) << std::hex << c.rva;
  }
}

TEST(PeSymbols, NoNameWithoutASymbolTableOrForAnotherFormat) {
  const Pe pe = build_pe(kCoffSymbols);
  std::string stripped = pe.bytes;
  put(stripped, 0x44 + 8, 0, 4);
  put(stripped, 0x44 + 12, 0, 4);
  EXPECT_EQ(pe_routine_name(Image(stripped), 0x1100), std::nullopt);
  std::string no_mz = pe.bytes;
  no_mz[0] = 'X';
  EXPECT_EQ(pe_routine_name(Image(no_mz), 0x1100), std::nullopt);
  std::string no_signature = pe.bytes;
  no_signature[0x41] = 'X';
  EXPECT_EQ(pe_routine_name(Image(no_signature), 0x1100), std::nullopt);
}

TEST(PeSymbols, HostileCountsAndOffsetsGiveNoName) {
  const Pe good = build_pe(kCoffSymbols);
  struct Case {
    std::string what;
    std::size_t at;
    std::uint64_t value;
    std::size_t width;
  };
  const std::vector<Case> cases = {
      {"signature past the end", 0x3c, 0xfffffff0, 4},
      {"section count beyond the file", 0x46, 0xffff, 2},
      {"optional header past the end", 0x54, 0xffff, 2},
      {"symbols past the end", 0x4c, 0xfffffff0, 4},
      {"symbol count beyond the file", 0x50, 0xffffffff, 4},
      {"string table size beyond the file", good.strings, 0xffffffff, 4},
      {"long name offset beyond the strings", good.symbols + 6 * 18 + 4, 0x7fffffff, 4},
      {"long name offset inside the size field", good.symbols + 6 * 18 + 4, 2, 4},
  };
  for (const Case& c : cases) {
    std::string bad = good.bytes;
    put(bad, c.at, c.value, c.width);
    ASSERT_EQ(bad.size(), good.bytes.size()) << c.what;
    EXPECT_EQ(pe_routine_name(Image(bad), 0x1400), std::nullopt) << c.what;
  }
}

TEST(PeSymbols, TruncatedAndCorruptedImages) {
  const Pe pe = build_pe(kCoffSymbols);
  for (std::uint32_t rva : {0x1400u, 0x1100u}) {
    expect_sound_on_damage(pe.bytes,
                           [rva](const Image& image) { return pe_routine_name(image, rva); });
  }
}

// A file whose reads move at most `step` bytes at a time, and none at `dead_at` and after.
class Trickle final : public PositionedFile {
 public:
  Trickle(std::string bytes, std::size_t step, std::uint64_t dead_at)
      : bytes_(std::move(bytes)), step_(step), dead_at_(dead_at) {
    size_ = bytes_.size();
  }

 private:
  std::size_t read_part(std::uint64_t offset, void* data, std::size_t size) const override {
    if (offset >= dead_at_) return 0;
    const std::size_t n = std::min({size, step_, static_cast<std::size_t>(dead_at_ - offset)});
    std::memcpy(data, bytes_.data() + offset, n);
    return n;
  }

  std::string bytes_;
  std::size_t step_;
  std::uint64_t dead_at_;
};

TEST(PositionedFile, ReadsOnUntilEveryByteIsThereAndFailsOnAReadThatMovesNone) {
  const Elf elf = build_elf(2, kSymbols, 0, false);
  const Trickle trickle(elf.bytes, 3, elf.bytes.size());
  EXPECT_EQ(elf_routine_name(trickle, kTextAt + 0x40, 64), "main");
  char bytes[8];
  EXPECT_TRUE(trickle.read(elf.bytes.size() - 8, bytes, 8));
  EXPECT_FALSE(trickle.read(elf.bytes.size() - 7, bytes, 8));  // past the end: not even asked
  const Trickle failing(elf.bytes, 3, 100);
  EXPECT_TRUE(failing.read(90, bytes, 8));
  EXPECT_FALSE(failing.read(95, bytes, 8));
  EXPECT_EQ(elf_routine_name(failing, kTextAt + 0x40, 64), std::nullopt);
}

}  // namespace
}  // namespace finalcon
