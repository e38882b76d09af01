#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads count bytes at offset of the image into out; false when the image is shorter.
using TImageReader = std::function<bool(uint64_t offset, size_t count, std::string& out)>;

// The headers of an executable image, PE or ELF, read through a reader. Every offset and
// length is checked against the bytes actually read, so any input, however damaged, gives a
// "no" and never reads out of bounds. The one reader behind the image test and the version
// query.
class TExecutableImage {
 public:
  explicit TExecutableImage(TImageReader read) : FRead(std::move(read)) {}

  // 0: not an image; 1: an executable image; 2: a library image.
  // PE: DOS and NT signatures (the whole 32-bit NT header block readable), 1 unless the DLL
  // bit is set. ELF: ET_EXEC is 1; ET_DYN is 1 when it is a position-independent executable
  // (DF_1_PIE in DT_FLAGS_1, or, for linkers that do not set that flag, an interpreter and no
  // DT_SONAME) and 2 otherwise, so a shared library that has an interpreter for printing its
  // version (libc.so.6) stays 2.
  int Kind() const;

  // PE: reads the section table and the resource directory's address; false when the image
  // is no PE image or has no resource directory.
  bool LoadPeSections();
  uint32_t ResourceRva() const { return FResourceRva; }
  // count bytes at the relative virtual address rva; they must lie in one section's raw data.
  bool ReadRva(uint64_t rva, size_t count, std::string& out) const;
  bool Read(uint64_t offset, size_t count, std::string& out) const;

 private:
  struct TSection {
    uint32_t VirtualAddress{0}, VirtualSize{0}, RawSize{0}, RawOffset{0};
  };
  int PeKind(const std::string& dos) const;
  int ElfKind(const std::string& ident) const;

  TImageReader FRead;
  std::vector<TSection> FSections;
  uint32_t FResourceRva{0};
};

// A reader over bytes, which must outlive it.
TImageReader MemoryImageReader(const std::string& bytes);

// A reader over the file at path through the platform's file system, with every read checked
// against the file's size first; null when the file is missing or cannot be opened. The file
// stays open while the reader lives.
TImageReader OpenImageFile(const std::string& path);

// The image kind (see TExecutableImage::Kind) of the file at path; 0 when it is missing,
// unreadable or shorter than 4096 bytes.
int ExecutableImageKind(const std::string& path);
