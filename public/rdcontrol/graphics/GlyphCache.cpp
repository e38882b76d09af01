/*
 * Caches rendered glyphs in a hash map keyed by face id, em size, style flags and glyph index. A
 * miss renders through TFontFace::RenderGlyph.
 */
#include "public/rdcontrol/graphics/GlyphCache.h"

size_t TGlyphCache::TKeyHash::operator()(const TKey& k) const {
  uint64_t h =
      (uint64_t(k.Face) << 40) ^ (uint64_t(uint32_t(k.EmPixels)) << 24) ^ (uint64_t(k.Flags) << 56) ^ k.Glyph;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return size_t(h);
}

TGlyphCache& TGlyphCache::Instance() {
  static TGlyphCache cache;
  return cache;
}

const TGlyph& TGlyphCache::Glyph(const TFontFace& face, int emPixels, TFontStyles synthesized,
                                 bool antialiased, uint32_t glyphIndex) {
  // Only bold and italic count from synthesized; bit 0x80 marks anti-aliasing.
  const TKey key{face.Id(), emPixels, uint8_t((synthesized & (fsBold | fsItalic)) | (antialiased ? 0x80 : 0)),
                 glyphIndex};
  auto it = FGlyphs.find(key);
  if (it != FGlyphs.end()) return it->second;
  // A full flush at the limit, which invalidates every reference handed out earlier.
  if (FGlyphs.size() >= FLimit) FGlyphs.clear();
  ++FMisses;
  TGlyph glyph;
  // A failed render stores the empty glyph, so the same key is not rendered again.
  face.RenderGlyph(glyphIndex, emPixels, synthesized, antialiased, glyph);
  return FGlyphs.emplace(key, std::move(glyph)).first->second;
}
