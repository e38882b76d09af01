#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>

// Builds PNG files by hand, so that colour types the encoder never writes can be decoded.
struct TPngBuilder {
  std::string Bytes{"\x89PNG\r\n\x1A\n", 8};

  static void Be32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xFF));
  }
  TPngBuilder& Chunk(const char* type, const std::string& data) {
    Be32(Bytes, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    Bytes += body;
    Be32(Bytes, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return *this;
  }
  TPngBuilder& Header(uint32_t w, uint32_t h, int depth, int colorType) {
    std::string d;
    Be32(d, w);
    Be32(d, h);
    d += char(depth);
    d += char(colorType);
    d += std::string(3, '\0');
    return Chunk("IHDR", d);
  }
  // rows: filter byte 0 and the raw samples of each row.
  TPngBuilder& Data(const std::string& rows) {
    uLongf size = compressBound(uLong(rows.size()));
    std::string z(size, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
             uLong(rows.size()));
    z.resize(size);
    return Chunk("IDAT", z);
  }
  std::string End() { return Chunk("IEND", "").Bytes; }
};
