#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes zip archives byte by byte, so a test can make the hostile ones that no archiver would:
// names that leave the archive, sizes in the headers that lie about the content.
struct TRawZipEntry {
  std::string Name;
  std::string Content;  // the bytes the entry really holds
  bool Deflate{true};
  int64_t ClaimedSize{-1};  // the uncompressed size the headers state; -1: the true one
  uint16_t Flags{0};        // general purpose bits (bit 0: encrypted)
};

inline std::string RawDeflate(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = uInt(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::string RawZip(const std::vector<TRawZipEntry>& entries) {
  auto u16 = [](std::string& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
  std::string out, central;
  for (const TRawZipEntry& e : entries) {
    const std::string data = e.Deflate ? RawDeflate(e.Content) : e.Content;
    const uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.Content.data()), uInt(e.Content.size())));
    const uint32_t size = uint32_t(e.ClaimedSize >= 0 ? e.ClaimedSize : int64_t(e.Content.size()));
    const uint32_t offset = uint32_t(out.size());
    auto common = [&](std::string& s) {
      u16(s, 20), u16(s, e.Flags), u16(s, e.Deflate ? 8 : 0), u16(s, 0), u16(s, 0x2821);
      u32(s, crc), u32(s, uint32_t(data.size())), u32(s, size), u16(s, uint32_t(e.Name.size())), u16(s, 0);
    };
    u32(out, 0x04034b50), common(out), out += e.Name, out += data;
    u32(central, 0x02014b50), u16(central, 20), common(central);
    u16(central, 0), u16(central, 0), u16(central, 0), u32(central, 0), u32(central, offset),
        central += e.Name;
  }
  const uint32_t centralOffset = uint32_t(out.size());
  out += central;
  u32(out, 0x06054b50), u16(out, 0), u16(out, 0), u16(out, uint32_t(entries.size()));
  u16(out, uint32_t(entries.size())), u32(out, uint32_t(central.size())), u32(out, centralOffset),
      u16(out, 0);
  return out;
}
