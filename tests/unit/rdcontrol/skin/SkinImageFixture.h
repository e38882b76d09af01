#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/skin/GraphicCache.h"
#include "public/rdcontrol/skin/SkinClassTable.h"
#include "public/rdcontrol/skin/SkinImageTable.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "tests/unit/rdcontrol/skin/SkinFixture.h"

// A graphic cache over a registry with the skin "black" (a package folder) and an image table,
// and an event loop on a manual clock for the animations.
class TSkinImageFixture : public TSkinFixture {
 protected:
  void SetUp() override {
    TSkinFixture::SetUp();
    FPrevious = TEventLoop::SetMain(&FLoop);
    FRegistry.SetSkinFolder(Path("skin") + "/");
  }
  void TearDown() override {
    FCache.Clear();
    TEventLoop::SetMain(FPrevious);
    TSkinFixture::TearDown();
  }
  // A PNG of width x height whose pixels are given row by row.
  static std::string Png(int width, int height, const std::vector<TPixel>& pixels) {
    TBitmap b(width, height);
    for (int i = 0; i < width * height; ++i) b.SetPixel(i % width, i / width, pixels[size_t(i)]);
    std::string png;
    EXPECT_TRUE(TPngCodec::Encode(b, png));
    return png;
  }
  // The skin's files (relative to the skin package), registered as the skin.
  void MakeSkin(const std::map<std::string, std::string>& files) {
    MakeFolder("skin/black", files);
    FRegistry.RegisterPackage("black.rcc", false);
  }
  // Sections of class "image" by name, as the skin definition files them.
  void DefineImages(const std::map<std::string, std::vector<std::string>>& sections) {
    FClasses.Clear();
    for (const auto& [name, lines] : sections) FClasses.Merge("image", name, lines);
    FClasses.ResolveParents();
    FImages.Rebuild(FClasses);
  }
  static std::vector<TPixel> Row(const TBitmap& b, int y = 0) {
    std::vector<TPixel> row;
    for (int x = 0; x < b.Width(); ++x) row.push_back(b.Pixel(x, y));
    return row;
  }

  TManualClock FClock{0};
  TEventLoop FLoop{&FClock};
  TEventLoop* FPrevious{};
  TSkinRegistry FRegistry;
  TSkinClassTable FClasses;
  TSkinImageTable FImages;
  TGraphicCache FCache{FRegistry, FImages};
};
