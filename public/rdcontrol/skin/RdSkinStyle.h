#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "public/rdcontrol/persistence/Component.h"
#include "public/rdcontrol/persistence/StringList.h"

// The skin style component: which skin packages a window uses. A window places one; once read
// from the window's description (Loaded) it registers its packages with the process's skin
// registry (TSkinRegistry::Global()):
//   - RuntimePath sets the registry's skin folder: the folder of that name beside the program
//     when it exists, else the path as given;
//   - every PublicRccFiles entry is registered as a public package (a name without folder is
//     taken in the skin folder), unless another style is the main one;
//   - SkinRccFile becomes the skin package when "NAME.rcc", "NAME.dll" or the folder "NAME"
//     exists in the skin folder (a folder part of the name becomes the RuntimePath); it is left
//     out when a skin is registered already and this style names none.
// When the packages changed, every skin selector is applied again (TRdSkinClass::ReskinAll).
//
// At most one style is the main one (MainSkin); further styles with MainSkin wait behind it in
// a chain and the next one takes over when it goes. While a main style exists, only it changes
// the registry; other styles keep their settings. When the last style of the process is freed,
// the registry is unloaded with its tables.
class TRdSkinStyle : public TComponent {
  QVB_PERSISTENT(TRdSkinStyle)

 public:
  explicit TRdSkinStyle(TComponent* owner = nullptr);
  ~TRdSkinStyle() override;

  const std::string& SkinRccFile() const { return FSkinRccFile; }
  void SetSkinRccFile(const std::string& name);
  const std::string& RuntimePath() const { return FRuntimePath; }
  void SetRuntimePath(const std::string& path);
  // Changing the list outside loading withdraws the packages this style registered and
  // registers the new entries.
  TStringList& PublicRccFiles() { return FPublicRccFiles; }
  bool MainSkin() const { return FMainSkin; }
  void SetMainSkin(bool main);

  // The registry's skin package path and skin folder.
  std::string CurSkinRccFile() const;
  std::string CurSkinPath() const;
  // "Unit.Name" of the main style: the source unit of its owner's class (the class name without
  // its leading T, as the class's files are named), "." and the style's name; the name alone
  // without owner; empty when there is no main style.
  std::string CurMainStyle() const;

  void Loaded() override;

  static TRdSkinStyle* MainStyle() { return GMainStyle; }
  static int LiveStyles() { return GLiveStyles; }

  std::string FDesigntimePath;  // form-designer aids, kept for the descriptions only
  bool FCurOwnerFont{false};

 private:
  // True when this style may change the registry: it is the main style or there is none.
  bool Leads() const { return !GMainStyle || GMainStyle == this; }
  void ApplyRuntimePath();
  void ApplySkinRccFile();
  void RegisterPublicFiles();
  void UnregisterPublicFiles();
  void PublicRccFilesChanged();
  // Re-applies every skin selector when the registry's packages changed since stamp.
  static void ReskinIfChanged(int64_t stamp);

  std::string FSkinRccFile;
  std::string FRuntimePath{"skin"};
  bool FMainSkin{false};
  TStringList FPublicRccFiles;
  std::vector<std::string> FRegisteredFiles;  // as handed to the registry
  TRdSkinStyle* FPrevStyle{nullptr};          // the chain of main-style candidates
  TRdSkinStyle* FNextStyle{nullptr};
  int64_t FLoadStamp{0};  // the registry's stamp when this style began loading

  static inline TRdSkinStyle* GMainStyle = nullptr;
  static inline int GLiveStyles = 0;
};
