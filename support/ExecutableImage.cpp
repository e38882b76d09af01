/*
 * Recognizes executable images and maps PE relative addresses to file bytes, reading every header
 * through a TImageReader callback so that files and in-memory buffers are handled the same way.
 * Kind reads the first 64 bytes and passes them to PeKind or ElfKind by signature. LoadPeSections
 * must succeed before ReadRva is used, because ReadRva searches only the section list it fills.
 * Every read goes through Read, which treats a short result as failure. ExecutableImageKind opens
 * a file, rejects short ones and returns Kind, turning any exception into 0.
 */
#include "support/ExecutableImage.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/Platform.h"

namespace {

// A little- or big-endian field of width bytes at at.
uint64_t Field(const std::string& b, size_t at, size_t width, bool bigEndian = false) {
  // Example: bytes 34 12 with width 2 give 0x1234 little-endian and 0x3412 big-endian. Callers
  // make sure at + width lies within b.
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) {
    const uint64_t byte = uint8_t(b[at + i]);
    v |= bigEndian ? byte << (8 * (width - 1 - i)) : byte << (8 * i);
  }
  return v;
}

constexpr size_t kNtHeaders32 = 248;  // signature, file header and the 32-bit optional header
constexpr uint64_t kDllBit = 0x2000;
constexpr int64_t kMinImageSize = 4096;

}  // namespace

bool TExecutableImage::Read(uint64_t offset, size_t count, std::string& out) const {
  out.clear();
  // A reader that returns fewer bytes than asked counts as a failed read, so callers may index out
  // freely.
  return FRead(offset, count, out) && out.size() == count;
}

int TExecutableImage::Kind() const {
  std::string header;
  if (!Read(0, 64, header)) return 0;
  if (Field(header, 0, 2) == 0x5A4D) return PeKind(header);
  if (header.compare(0, 4,
                     "\x7F"
                     "ELF") == 0)
    return ElfKind(header);
  return 0;
}

int TExecutableImage::PeKind(const std::string& dos) const {
  std::string nt;
  // The NT header offset is the 32-bit value at 0x3C of the DOS header; reading the whole 248-byte
  // block rejects truncated headers.
  if (!Read(Field(dos, 0x3C, 4), kNtHeaders32, nt)) return 0;
  if (Field(nt, 0, 4) != 0x00004550) return 0;  // "PE\0\0"
  // 22 is the Characteristics field: 4 signature bytes plus offset 18 in the file header.
  return (Field(nt, 22, 2) & kDllBit) ? 2 : 1;
}

int TExecutableImage::ElfKind(const std::string& ident) const {
  constexpr uint64_t ET_EXEC = 2, ET_DYN = 3, PT_DYNAMIC = 2, PT_INTERP = 3;
  constexpr uint64_t DT_NULL = 0, DT_SONAME = 14, DT_FLAGS_1 = 0x6ffffffb, DF_1_PIE = 0x08000000;
  const int elfClass = uint8_t(ident[4]);  // 1: 32-bit, 2: 64-bit
  const int data = uint8_t(ident[5]);      // 1: little endian, 2: big endian
  if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2)) return 0;
  const bool wide = elfClass == 2, be = data == 2;
  const size_t word = wide ? 8 : 4;

  // e_type, e_phoff, e_phentsize and e_phnum come from the 64 bytes already read, which cover the
  // 64-bit header up to offset 58.
  const uint64_t type = Field(ident, 16, 2, be);
  if (type == ET_EXEC) return 1;
  if (type != ET_DYN) return 0;

  const uint64_t phoff = Field(ident, wide ? 32 : 28, word, be);
  const uint64_t phentsize = Field(ident, wide ? 54 : 42, 2, be);
  const uint64_t phnum = Field(ident, wide ? 56 : 44, 2, be);
  const size_t minEntry = wide ? 56 : 32;
  bool interpreter = false, soname = false, pie = false;
  // Program headers smaller than the fields read here are skipped, so such an image ends as 2.
  if (phentsize >= minEntry) {
    for (uint64_t i = 0; i < phnum; ++i) {
      std::string ph;
      if (!Read(phoff + i * phentsize, minEntry, ph)) return 0;
      const uint64_t ptype = Field(ph, 0, 4, be);
      if (ptype == PT_INTERP) interpreter = true;
      if (ptype != PT_DYNAMIC) continue;
      const uint64_t offset = Field(ph, wide ? 8 : 4, word, be);
      const uint64_t fileSize = Field(ph, wide ? 32 : 16, word, be);
      // Each dynamic entry is a tag and a value of one word each; a 64-bit segment of 496 bytes
      // gives 31 entries, and the cap of 4096 bounds the read.
      const uint64_t count = std::min<uint64_t>(fileSize / (2 * word), 4096);
      std::string dyn;
      if (!Read(offset, size_t(count * 2 * word), dyn)) return 0;
      for (uint64_t e = 0; e < count; ++e) {
        const uint64_t tag = Field(dyn, size_t(e * 2 * word), word, be);
        const uint64_t value = Field(dyn, size_t(e * 2 * word + word), word, be);
        if (tag == DT_NULL) break;
        if (tag == DT_SONAME) soname = true;
        if (tag == DT_FLAGS_1 && (value & DF_1_PIE)) pie = true;
      }
    }
  }
  // The whole condition selects the result: PIE flag, or an interpreter without a soname, gives 1;
  // anything else gives 2.
  return pie || (interpreter && !soname) ? 1 : 2;
}

bool TExecutableImage::LoadPeSections() {
  FSections.clear();
  FResourceRva = 0;
  std::string dos;
  if (!Read(0, 64, dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
  const uint64_t pe = Field(dos, 0x3C, 4);
  std::string head;
  if (!Read(pe, 24, head) || head.compare(0, 4, std::string("PE\0\0", 4)) != 0) return false;
  const uint16_t sectionCount = uint16_t(Field(head, 6, 2));
  const uint16_t optionalSize = uint16_t(Field(head, 20, 2));
  std::string opt;
  if (optionalSize < 2 || !Read(pe + 24, optionalSize, opt)) return false;
  size_t countAt = 0;
  switch (Field(opt, 0, 2)) {
    case 0x10B:
      countAt = 92;  // PE32
      break;
    case 0x20B:
      countAt = 108;  // PE32+
      break;
    default:
      return false;
  }
  // Skips NumberOfRvaAndSizes and data directories 0 and 1 (8 bytes each): 112 for PE32, 128 for
  // PE32+. The count must be above 2 so that entry 2 exists.
  const size_t resourceEntryAt = countAt + 4 + 2 * 8;
  if (opt.size() < resourceEntryAt + 8 || Field(opt, countAt, 4) <= 2) return false;
  FResourceRva = uint32_t(Field(opt, resourceEntryAt, 4));
  if (FResourceRva == 0) return false;
  std::string table;
  if (!Read(pe + 24 + optionalSize, size_t(sectionCount) * 40, table)) return false;
  for (size_t i = 0; i < sectionCount; ++i) {
    const size_t at = i * 40;
    // Each 40-byte section header holds VirtualSize at 8, VirtualAddress at 12, raw size at 16 and
    // raw offset at 20.
    FSections.push_back({uint32_t(Field(table, at + 12, 4)), uint32_t(Field(table, at + 8, 4)),
                         uint32_t(Field(table, at + 16, 4)), uint32_t(Field(table, at + 20, 4))});
  }
  return true;
}

bool TExecutableImage::ReadRva(uint64_t rva, size_t count, std::string& out) const {
  for (const TSection& s : FSections) {
    // A section matches over its larger size, but only its raw part is on disk. Example: VA
    // 0x1000, raw size 0x600 at 0x400: rva 0x1100 reads from file offset 0x500, rva 0x1700 fails.
    const uint64_t span = std::max(s.VirtualSize, s.RawSize);
    if (rva < s.VirtualAddress || rva >= uint64_t(s.VirtualAddress) + span) continue;
    const uint64_t within = rva - s.VirtualAddress;
    if (within + count > s.RawSize) return false;
    return Read(uint64_t(s.RawOffset) + within, count, out);
  }
  return false;
}

TImageReader MemoryImageReader(const std::string& bytes) {
  return [&bytes](uint64_t offset, size_t count, std::string& out) {
    // Written so that offset + count cannot overflow.
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    out.assign(bytes, size_t(offset), count);
    return true;
  };
}

TImageReader OpenImageFile(const std::string& path) {
  TFileSystem& files = TPlatform::Current().Files();
  if (!files.FileExists(path)) return nullptr;
  std::shared_ptr<TFile> file = files.Open(path, TOpenMode::Read);
  if (!file) return nullptr;
  const int64_t size = file->Size();
  // The lambda keeps its own shared_ptr, which holds the file open.
  return [file, size](uint64_t offset, size_t count, std::string& out) {
    if (size < 0 || offset > uint64_t(size) || count > uint64_t(size) - offset) return false;
    out.assign(count, '\0');
    return count == 0 || file->ReadAt(int64_t(offset), out.data(), int64_t(count)) == int64_t(count);
  };
}

int ExecutableImageKind(const std::string& path) {
  try {
    TImageReader read = OpenImageFile(path);
    if (!read) return 0;
    std::string probe;
    // Shorter files are no setup image, whatever their header says.
    if (!read(kMinImageSize - 1, 1, probe)) return 0;
    return TExecutableImage(std::move(read)).Kind();
  } catch (const std::exception&) {
    return 0;
  }
}
