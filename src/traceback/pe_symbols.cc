// The PE reader: the COFF header, the section table, the COFF symbols and their string table.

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

constexpr std::uint64_t kNewHeaderField = 0x3c;
constexpr std::size_t kSectionBytes = 40;
constexpr std::size_t kCoffSymbolBytes = 18;
constexpr unsigned kCoffFunction = 0x20;
constexpr unsigned kCoffExternal = 2;
constexpr unsigned kCoffStatic = 3;

}  // namespace

std::optional<std::string> pe_routine_name(const FileBytes& file, std::uint32_t code_rva) {
  Byte dos[64];
  if (!file.read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  const std::uint64_t signature_at = number(dos + kNewHeaderField, 4);
  Byte pe[24];
  if (!file.read(signature_at, pe, sizeof pe) || std::memcmp(pe, "PE\0\0", 4) != 0)
    return std::nullopt;
  const std::uint64_t sections = number(pe + 6, 2);
  const std::uint64_t symbols_at = number(pe + 12, 4);
  const std::uint64_t symbol_count = number(pe + 16, 4);
  const std::uint64_t sections_at = signature_at + sizeof pe + number(pe + 20, 2);
  if (symbols_at == 0 || !table_within(file, sections_at, sections, kSectionBytes) ||
      !table_within(file, symbols_at, symbol_count, kCoffSymbolBytes)) {
    return std::nullopt;
  }
  // The section that holds the address; symbol values count from its start.
  std::uint64_t section = 0, offset = 0;
  for (std::uint64_t i = 0; i < sections && section == 0; ++i) {
    Byte s[kSectionBytes];
    if (!read_entry(file, sections_at, i, kSectionBytes, s, kSectionBytes)) return std::nullopt;
    const std::uint64_t start = number(s + 12, 4);
    // The size in memory; an object file's sections give only their size in the file.
    const std::uint64_t size = number(s + 8, 4) != 0 ? number(s + 8, 4) : number(s + 16, 4);
    if (start <= code_rva && code_rva - start < size) {
      section = i + 1;
      offset = code_rva - start;
    }
  }
  if (section == 0) return std::nullopt;

  std::optional<std::uint64_t> best_value;
  Byte best[kCoffSymbolBytes] = {};
  std::vector<Byte> run(kSymbolRunBytes / kCoffSymbolBytes * kCoffSymbolBytes);
  const std::uint64_t per_run = run.size() / kCoffSymbolBytes;
  std::uint64_t skip = 0;  // auxiliary records that follow a symbol
  for (std::uint64_t first = 0; first < symbol_count; first += per_run) {
    const std::uint64_t n = std::min(per_run, symbol_count - first);
    if (!file.read(symbols_at + first * kCoffSymbolBytes, run.data(),
                   static_cast<std::size_t>(n * kCoffSymbolBytes))) {
      return std::nullopt;
    }
    for (std::uint64_t k = 0; k < n; ++k) {
      const Byte* s = run.data() + k * kCoffSymbolBytes;
      if (skip > 0) {
        --skip;
        continue;
      }
      skip = s[17];
      const std::uint64_t value = number(s + 8, 4);
      const unsigned storage = s[16];
      if (number(s + 12, 2) != section || (number(s + 14, 2) & 0xf0) != kCoffFunction ||
          (storage != kCoffExternal && storage != kCoffStatic) || value > offset ||
          (best_value &&
           (value < *best_value || (value == *best_value && best[16] == kCoffExternal)))) {
        continue;
      }
      best_value = value;
      std::memcpy(best, s, kCoffSymbolBytes);
    }
  }
  if (!best_value) return std::nullopt;
  if (number(best, 4) != 0) {  // a short name in place, ended by a zero byte or by its 8 bytes
    const auto end = std::find(best, best + 8, Byte{0});
    if (end == best) return std::nullopt;
    return std::string(best, end);
  }
  // A long name lies in the string table after the symbols, which begins with its own size.
  const std::uint64_t strings_at = symbols_at + symbol_count * kCoffSymbolBytes;
  Byte size_field[4];
  if (!file.read(strings_at, size_field, sizeof size_field)) return std::nullopt;
  const std::uint64_t name_at = number(best + 4, 4);
  if (name_at < sizeof size_field) return std::nullopt;
  return text_at(file, strings_at, number(size_field, 4), name_at);
}

}  // namespace finalcon
