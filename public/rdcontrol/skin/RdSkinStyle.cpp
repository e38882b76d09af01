#include "public/rdcontrol/skin/RdSkinStyle.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "public/rdcontrol/persistence/PropertyTable.h"
#include "public/rdcontrol/skin/RdSkinClass.h"
#include "public/rdcontrol/skin/SkinRegistry.h"

namespace {

std::string ProgramFolder() {
  return TPlatform::Current().Folders().Folder(TFolderKind::ExeFolder);
}

}  // namespace

const TClassInfo& TRdSkinStyle::StaticClass() {
  using C = TRdSkinStyle;
  static const TClassInfo info = TPropertyTable<C>("TRdSkinStyle", &TComponent::StaticClass())
                                     .Creatable()
                                     .String("SkinRccFile", &C::SkinRccFile, &C::SetSkinRccFile, "")
                                     .String("RuntimePath", &C::RuntimePath, &C::SetRuntimePath, "skin")
                                     .Strings("PublicRccFiles", &C::PublicRccFiles)
                                     .Boolean("MainSkin", &C::MainSkin, &C::SetMainSkin, false)
                                     .String("CurSkinRccFile", &C::CurSkinRccFile, nullptr)
                                     .String("CurSkinPath", &C::CurSkinPath, nullptr)
                                     .String("CurMainStyle", &C::CurMainStyle, nullptr)
                                     .StringField("DesigntimePath", &C::FDesigntimePath)
                                     .BoolField("CurOwnerFont", &C::FCurOwnerFont, false)
                                     .Build();
  return info;
}

// A style read from a description begins loading right after it is made, so the stamp taken
// here is the one Loaded compares with.
TRdSkinStyle::TRdSkinStyle(TComponent* owner)
    : TComponent(owner), FLoadStamp(TSkinRegistry::Global().LoadStamp()) {
  ++GLiveStyles;
  FPublicRccFiles.SetOwner(this);
  FPublicRccFiles.Add("public.rcc");
  FPublicRccFiles.OnChange = [this] { PublicRccFilesChanged(); };
}

TRdSkinStyle::~TRdSkinStyle() {
  FPublicRccFiles.OnChange = nullptr;
  SetMainSkin(false);
  if (--GLiveStyles == 0) TSkinRegistry::Global().Unload(true);
}

void TRdSkinStyle::SetMainSkin(bool main) {
  if (main == FMainSkin) return;
  FMainSkin = main;
  if (main) {
    if (!GMainStyle) {
      GMainStyle = this;
      return;
    }
    TRdSkinStyle* last = GMainStyle;
    while (last->FNextStyle) last = last->FNextStyle;
    last->FNextStyle = this;
    FPrevStyle = last;
    return;
  }
  // Leaves the chain; the next style in it becomes the main one when this one was.
  if (FPrevStyle) FPrevStyle->FNextStyle = FNextStyle;
  if (FNextStyle) FNextStyle->FPrevStyle = FPrevStyle;
  if (GMainStyle == this) GMainStyle = FNextStyle;
  FPrevStyle = FNextStyle = nullptr;
}

std::string TRdSkinStyle::CurSkinRccFile() const {
  return TSkinRegistry::Global().SkinPackagePath();
}

std::string TRdSkinStyle::CurSkinPath() const {
  return TSkinRegistry::Global().SkinFolder();
}

std::string TRdSkinStyle::CurMainStyle() const {
  if (!GMainStyle) return "";
  const TComponent* owner = GMainStyle->Owner();
  if (!owner) return GMainStyle->Name();
  std::string unit = owner->ClassName();
  if (!unit.empty() && unit[0] == 'T') unit.erase(0, 1);
  return unit + "." + GMainStyle->Name();
}

void TRdSkinStyle::SetRuntimePath(const std::string& path) {
  FRuntimePath = path;
  if (!IsLoading()) ApplyRuntimePath();
}

void TRdSkinStyle::ApplyRuntimePath() {
  TSkinRegistry& registry = TSkinRegistry::Global();
  if (!registry.SkinFolder().empty() && !Leads()) return;
  // A relative path is always taken beside the program, also when that folder is missing: the
  // installer runs as root, and the working folder may belong to anyone, so packages are never
  // read from it.
  std::string folder = FRuntimePath;
  if (!TSkinRegistry::IsRooted(folder)) folder = JoinPath(ProgramFolder(), folder);
  registry.SetSkinFolder(folder.empty() ? folder : IncludeTrailingPathDelimiter(folder));
}

void TRdSkinStyle::SetSkinRccFile(const std::string& name) {
  FSkinRccFile = name;
  if (IsLoading()) return;
  const int64_t stamp = TSkinRegistry::Global().LoadStamp();
  ApplySkinRccFile();
  ReskinIfChanged(stamp);
}

void TRdSkinStyle::ApplySkinRccFile() {
  if (!Leads()) return;
  const std::string folder = ExtractFilePath(FSkinRccFile);
  if (!folder.empty()) {
    FRuntimePath = ExcludeTrailingPathDelimiter(folder);
    ApplyRuntimePath();
  }
  const std::string name = ExtractFileName(FSkinRccFile);
  if (name.empty()) return;
  TSkinRegistry& registry = TSkinRegistry::Global();
  const std::string full = JoinPath(registry.SkinFolder(), name);
  const TFileSystem& files = TPlatform::Current().Files();
  if (!files.FileExists(ChangeFileExt(full, ".dll")) && !files.FileExists(ChangeFileExt(full, ".rcc")) &&
      !files.FolderExists(ChangeFileExt(full, "")))
    return;
  // The registry takes the bare name in its skin folder, where the package was found.
  registry.RegisterPackage(name, false);
}

void TRdSkinStyle::RegisterPublicFiles() {
  if (!Leads()) return;
  std::vector<std::string> entries = FPublicRccFiles.Lines();
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  TSkinRegistry& registry = TSkinRegistry::Global();
  for (const std::string& entry : entries) {
    if (entry.empty()) continue;
    registry.RegisterPackage(entry, true);
    FRegisteredFiles.push_back(entry);
  }
}

void TRdSkinStyle::UnregisterPublicFiles() {
  TSkinRegistry& registry = TSkinRegistry::Global();
  for (const std::string& path : FRegisteredFiles) registry.UnregisterPackage(path);
  FRegisteredFiles.clear();
}

void TRdSkinStyle::PublicRccFilesChanged() {
  if (IsLoading()) return;
  const int64_t stamp = TSkinRegistry::Global().LoadStamp();
  UnregisterPublicFiles();
  RegisterPublicFiles();
  ReskinIfChanged(stamp);
}

// The public packages go first, so that the skin definition, which the skin package's
// registration rebuilds, already finds the public files beneath the skin's own.
void TRdSkinStyle::Loaded() {
  TComponent::Loaded();
  TSkinRegistry& registry = TSkinRegistry::Global();
  ApplyRuntimePath();
  RegisterPublicFiles();
  if (registry.SkinPackagePath().empty() || !FSkinRccFile.empty()) ApplySkinRccFile();
  ReskinIfChanged(FLoadStamp);
}

void TRdSkinStyle::ReskinIfChanged(int64_t stamp) {
  if (TSkinRegistry::Global().LoadStamp() != stamp) TRdSkinClass::ReskinAll();
}
