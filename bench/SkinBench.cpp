// Loading a skin: registering a public package and a skin package of 200 pictures and 2,000
// keys (made by qvbtool skin pack) and building the skin definition from them, in
// milliseconds; and painting a named colour of a loaded skin (its stored id resolved through
// the colour id map) with 100, 1,000 and 10,000 colours, in nanoseconds (target: flat); and
// re-skinning the main window from the loaded skin (every selector applied again, one frame
// painted), in milliseconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/graphics/ColorIdMap.h"
#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "public/rdcontrol/skin/RdSkinClass.h"
#include "public/rdcontrol/skin/SkinDefinition.h"
#include "public/rdcontrol/skin/SkinRegistry.h"

namespace {

namespace fs = std::filesystem;

// The packages, made once in a private folder that is removed at exit (with the object).
class TPackages {
 public:
  static TPackages& Get() {
    static TPackages packages;
    return packages;
  }
  ~TPackages() {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }
  std::string Root;

  // A package of count colours in 10 sections of class "color"; their names in order.
  std::string ColorPackage(int count, std::vector<std::string>& names) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (i % (count / 10) == 0) text += "[palette" + std::to_string(i) + "]\nclass=color\n";
      const std::string section = "palette" + std::to_string(i - i % (count / 10));
      text += "c" + std::to_string(i) + "=" + Hex(i * 2654435761u) + "\n";
      names.push_back(section + ".c" + std::to_string(i));
    }
    const std::string name = "colors" + std::to_string(count);
    return Pack(name, {{"main.ini", text}});
  }

 private:
  TPackages() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvb-skin-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    Root = pattern;
    MakeLoadPackages();
  }

  static std::string Hex(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", value & 0xFFFFFF);
    return text;
  }

  // Writes the files into a folder and packs it into NAME.rcc; the package's path.
  std::string Pack(const std::string& name, const std::map<std::string, std::string>& files) {
    const std::string folder = Root + "/src-" + name;
    for (const auto& [file, bytes] : files) {
      fs::create_directories(fs::path(folder + "/" + file).parent_path());
      std::ofstream(folder + "/" + file, std::ios::binary) << bytes;
    }
    const std::string package = Root + "/" + name + ".rcc";
    const std::string command = std::string(QVBTOOL_PATH) + " skin pack '" + folder + "' '" + package + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    return package;
  }

  // public.rcc: main.ini and two further files; black.rcc: 200 pictures of 48 x 48 pixels with
  // an image section each, main.ini and two further files, color_setting.ini. 2,000 keys in all.
  void MakeLoadPackages() {
    std::map<std::string, std::string> pub, skin;
    int keys = 0;
    const auto section = [&keys](std::string& text, const std::string& name, const std::string& cls,
                                 int count) {
      text += "[" + name + "]\nclass=" + cls + "\n";
      ++keys;
      for (int k = 0; k < count; ++k, ++keys)
        text += "Key" + std::to_string(k) + "=value of " + name + " " + std::to_string(k) + "\n";
    };
    for (int file = 0; file < 3; ++file) {
      std::string text;
      for (int s = 0; s < 20; ++s)
        section(text, "control" + std::to_string(file * 20 + s), "TRdImageButton", 9);  // 600 keys
      pub[file == 0 ? "main.ini" : "more" + std::to_string(file) + ".ini"] = text;
    }
    std::string images, colors = "[palette]\nclass=color\n";
    keys += 1;
    for (int i = 0; i < 200; ++i) {
      TBitmap bitmap(48, 48);
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
          bitmap.SetPixel(x, y, MakePixel(uint8_t(x * 5 + i), uint8_t(y * 5), uint8_t(i), 255));
      TPngImage png;
      png.SetBitmap(bitmap);
      std::string bytes;
      if (!png.SaveToBytes(bytes)) std::abort();
      skin["images/picture" + std::to_string(i) + ".png"] = bytes;
      images += "[picture" + std::to_string(i) + "]\nclass=image\nimgname=images/picture" +
                std::to_string(i) + ".png\nimgrect=0,0,48,48\n";
      keys += 3;
      colors += "c" + std::to_string(i) + "=" + Hex(uint32_t(i) * 2654435761u) + "\n";
      ++keys;
    }
    skin["images.ini"] = images;
    skin["colors.ini"] = colors;
    std::string main;
    for (int s = 0; s < 20; ++s) section(main, "control" + std::to_string(s), "TRdImageButton", 9);
    // What the main window's buttons and their fonts take when re-skinned: real properties.
    main +=
        "[button]\nclass=TRdImageButton\nFontHoverColor=[palette.c1]\nFontDownColor=$00FF8000\n"
        "TextOffset=24\nTextLeftMargin=2\nTextRightMargin=2\nImageOption.Left=63\n"
        "ImageOption.Right=63\nCursor=crHandPoint\nAutoShowHint=True\n"
        "[caption]\nclass=font\nColor=16777215\nName=Roboto\nStyle=[fsBold]\n";
    keys += 16;
    std::string settings = "[validate]\ntype=RGB\n[settings]\n";
    keys += 1;
    while (keys < 2000) {
      settings += "s" + std::to_string(keys) + "=10,20,30\n";
      ++keys;
    }
    skin["main.ini"] = main;
    skin["color_setting.ini"] = settings;
    Pack("public", pub);
    Pack("black", skin);
  }
};

void BM_RegisterAndReload(benchmark::State& state) {
  TPackages& packages = TPackages::Get();
  for (auto _ : state) {
    TSkinRegistry registry;
    TSkinDefinition definition(registry);
    registry.RegisterPackage(packages.Root + "/public.rcc", true);
    registry.RegisterPackage(packages.Root + "/black.rcc", false);  // reloads
    benchmark::DoNotOptimize(definition.Classes().SectionCount());
    if (definition.Images().Count() != 200) state.SkipWithError("the pictures' sections are missing");
  }
}
BENCHMARK(BM_RegisterAndReload)->Unit(benchmark::kMillisecond);

void BM_Reload(benchmark::State& state) {
  TPackages& packages = TPackages::Get();
  TSkinRegistry registry;
  TSkinDefinition definition(registry);
  registry.RegisterPackage(packages.Root + "/public.rcc", true);
  registry.RegisterPackage(packages.Root + "/black.rcc", false);
  for (auto _ : state) definition.Reload();
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);

// Painting a named colour: ColorToRGB of a stored id, with a loaded skin of n colours.
void BM_SkinColorLookup(benchmark::State& state) {
  TPackages& packages = TPackages::Get();
  std::vector<std::string> names;
  const std::string package = packages.ColorPackage(int(state.range(0)), names);
  TSkinRegistry registry;
  TSkinDefinition definition(registry);
  registry.RegisterPackage(package, false);
  std::vector<TColor> ids;
  for (const std::string& name : names) ids.push_back(TColorIdMap::Process().NameToColor(name));
  if (definition.Colors().Count() != names.size()) state.SkipWithError("colours missing");
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ColorToRGB(ids[next]));
    next = (next + 7919) % ids.size();  // hop through the table, not along it
  }
}
BENCHMARK(BM_SkinColorLookup)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

// Re-skinning the main window: its 19 buttons and their fonts carry selectors; every selector
// applies its section again and the window paints one frame.
void BM_ReskinMainWindow(benchmark::State& state) {
  TPackages& packages = TPackages::Get();
  TSkinRegistry registry;
  TSkinDefinition definition(registry);
  registry.RegisterPackage(packages.Root + "/public.rcc", true);
  registry.RegisterPackage(packages.Root + "/black.rcc", false);
  TRdSkinClass::SetClassTable(&definition.Classes());
  {
    TRdForm form;
    TFormReader::ReadRoot(form, FindResource("TfrmQVBDownloader"));
    int buttons = 0;
    for (int i = 0; i < form.ComponentCount(); ++i) {
      auto* button = dynamic_cast<TRdImageButton*>(form.Component(i));
      if (!button) continue;
      SetPropertyText(*button, "AllSkin.SkinClass", "button");
      SetPropertyText(*button, "Font.AllSkin.SkinClass", "caption");
      ++buttons;
    }
    if (buttons == 0 || TRdSkinClass::ActiveSelectors().size() < size_t(2 * buttons))
      state.SkipWithError("the selectors are not active");
    TRdSkinClass::ReskinAll();
    TComponent* first = form.FindComponent("lbl_AgreenInstall");
    if (!first || PropertyTextOr(*first, "TextOffset", "") != "24" ||
        PropertyTextOr(*first, "Font.Style", "") != "[fsBold]")
      state.SkipWithError("the sections did not apply");
    form.PaintFrame();  // the glyph cache warms up once, as it does in a running window
    for (auto _ : state) {
      TRdSkinClass::ReskinAll();
      benchmark::DoNotOptimize(form.PaintFrame().Pixel(320, 200));
    }
  }
  TRdSkinClass::SetClassTable(nullptr);
}
BENCHMARK(BM_ReskinMainWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
