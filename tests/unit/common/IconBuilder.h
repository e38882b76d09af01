#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Builds icon files by hand: a directory and the pictures it points to.
struct TIconBuilder {
  struct TPicture {
    int Width, Height, BitCount;
    std::string Data;
  };
  std::vector<TPicture> Pictures;

  static void Le(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
  }
  // A bitmap picture: header, palette (BGRA entries), colour rows given top down (each already
  // padded to 4 bytes), mask rows top down (padded) or none.
  static std::string Dib(int width, int height, int bpp, const std::vector<uint32_t>& palette,
                         const std::vector<std::string>& rows, const std::vector<std::string>& maskRows) {
    std::string d;
    Le(d, 40, 4);
    Le(d, uint32_t(width), 4);
    Le(d, uint32_t(height * 2), 4);
    Le(d, 1, 2);
    Le(d, uint32_t(bpp), 2);
    Le(d, 0, 4);
    Le(d, 0, 4);
    Le(d, 0, 4);
    Le(d, 0, 4);
    Le(d, uint32_t(palette.size()), 4);
    Le(d, 0, 4);
    for (uint32_t c : palette) Le(d, c, 4);
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) d += *r;
    for (auto r = maskRows.rbegin(); r != maskRows.rend(); ++r) d += *r;
    return d;
  }
  TIconBuilder& Add(int width, int height, int bpp, std::string data) {
    Pictures.push_back({width, height, bpp, std::move(data)});
    return *this;
  }
  std::string File() const {
    std::string f;
    Le(f, 0, 2);
    Le(f, 1, 2);
    Le(f, uint32_t(Pictures.size()), 2);
    uint32_t offset = uint32_t(6 + 16 * Pictures.size());
    for (const TPicture& p : Pictures) {
      f.push_back(char(p.Width & 0xFF));
      f.push_back(char(p.Height & 0xFF));
      f.push_back(0);
      f.push_back(0);
      Le(f, 1, 2);
      Le(f, uint32_t(p.BitCount), 2);
      Le(f, uint32_t(p.Data.size()), 4);
      Le(f, offset, 4);
      offset += uint32_t(p.Data.size());
    }
    for (const TPicture& p : Pictures) f += p.Data;
    return f;
  }
};
