/*
 * Restyles the installer window from a skin folder by name-driven lookups. The folder is listed
 * once, and every file is then looked up in that listing. Color.ini is applied first: the size,
 * then each colour key into one or more "Control.Path" targets. After that, each known PNG is
 * loaded into the pictures it serves. Targets are resolved at run time through the property
 * resolver, so a renamed control or property only leads to a debug line; it never stops the rest
 * of the skin.
 */
#include "Installer/Downloader/InstallerSkin.h"

#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "support/SafeIniFile.h"

namespace {

// A colour key of Color.ini with its default and the properties ("Control.Path") it sets, in
// the order they are applied; "[*]" stands for every item of the collection. "btn_Install_Color"
// is read once for each of its three buttons.
struct TColorKey {
  // The Color.ini key, read from section "Public".
  const char* Key;
  // Used when Color.ini lacks the key.
  int Default;
  std::vector<const char*> Targets;
};

const std::vector<TColorKey>& ColorKeys() {
  // Built on first use. Entries are applied in this order, and a key that appears in several
  // entries is read once for each of them.
  static const std::vector<TColorKey> keys = {
      {"bg_color",
       15856113,
       {"PageTab_Main.Color", "PageTab_InstallOption.Color", "PageTab_Install.Color",
        "PageTab_Finished.Color", "PageTab_Proxy.Color"}},
      // The licence line and then each of its links.
      {"lbl_License_Color", 8418150, {"InstallLicense.Font.Color", "InstallLicense.LinkItems[*].Font.Color"}},
      {"lbl_Option_Color", 8418150, {"lbl_Option.Font.Color"}},
      {"btn_Install_Color", 0xFFFFFF, {"lbl_AgreenInstall.Font.Color"}},
      {"btn_Install_Color", 0xFFFFFF, {"btnBroswe.Font.Color"}},
      {"btn_Install_Color", 0xFFFFFF, {"btnOptionInstall.Font.Color"}},
      {"Language_color", 16757760, {"Cbx_Language.Font.Color"}},
      // The option page's other texts take the title's colour.
      {"lbl_OptionTitle_Color",
       10916995,
       {"lbl_OptionTitle.Font.Color", "lbl_ChoosePath.Font.Color", "cbxCreateIcon.Font.Color",
        "lbl_Back.Font.Color"}},
      {"lbl_Installing_Color",
       0xFFFFFF,
       {"lbl_Installing.Font.Color", "lbl_Download.Font.Color", "lbl_DownloadedSize.Font.Color"}},
      {"lbl_btnProxy_Color", 0xFFFFFF, {"btnProxy.Font.Color"}},
      {"lbl_btnFinished_Color", 0xFFFFFF, {"btnFinished.Font.Color"}},
  };
  return keys;
}

// A picture file and the pictures ("Control.Path") it is loaded into, in the order of loading.
struct TPictureFile {
  const char* File;
  std::vector<const char*> Targets;
};

const std::vector<TPictureFile>& PictureFiles() {
  // The btn_subscribe files appear twice: once for btnBroswe, later for btnProxy and btnFinished.
  // Each entry is looked up and loaded separately.
  static const std::vector<TPictureFile> files = {
      {"background.png", {"img_back.Picture"}},
      {"qmr_icon.png", {"imgTitle.Picture"}},
      {"btn_install_normal.png", {"lbl_AgreenInstall.ImageNormal"}},
      {"btn_Install_Over.png", {"lbl_AgreenInstall.ImageOver"}},
      {"btn_Install_Press.png", {"lbl_AgreenInstall.ImageDown"}},
      {"content_bg_default.png", {"SubBg.Picture"}},
      {"btn_form_close_normal.png", {"btnClose.ImageNormal"}},
      {"btn_form_close_over.png", {"btnClose.ImageOver"}},
      {"btn_form_close_press.png", {"btnClose.ImageDown"}},
      {"btn_form_minmize_normal.png", {"btnMin.ImageNormal"}},
      {"btn_form_minmize_over.png", {"btnMin.ImageOver"}},
      {"btn_form_minmize_press.png", {"btnMin.ImageDown"}},
      {"scrollbarver_bar_normal.png",
       {"Cbx_Language.VScrollBar.AllSkinImage.ScrollBg", "Cbx_Language.VScrollBar.AllSkinImage.TrackBottom"}},
      {"language_normal.png", {"Cbx_Language.Background"}},
      {"language_press.png", {"Cbx_Language.BackgroundClick"}},
      {"language_over.png", {"Cbx_Language.BackgroundFocus"}},
      {"btn_subscribe_normal.png", {"btnBroswe.ImageNormal"}},
      {"btn_subscribe_over.png", {"btnBroswe.ImageOver"}},
      {"btn_subscribe_press.png", {"btnBroswe.ImageDown"}},
      {"checkbox_unchecked.png", {"cbxCreateIcon.CheckBoxNormalImage"}},
      {"checkbox_checked.png", {"cbxCreateIcon.CheckBoxCheckedImage"}},
      {"btnmin_install_normal.png", {"btnOptionInstall.ImageNormal"}},
      {"btnmin_install_over.png", {"btnOptionInstall.ImageOver"}},
      {"btnmin_install_press.png", {"btnOptionInstall.ImageDown"}},
      {"loading_bar.png", {"imgProgress.ImgBar"}},
      {"loading_bar_bg.png", {"imgProgress.ImgBackground"}},
      {"content_bg_installing.png", {"img_Install_bg.Picture"}},
      {"btn_subscribe_normal.png", {"btnProxy.ImageNormal", "btnFinished.ImageNormal"}},
      {"btn_subscribe_over.png", {"btnProxy.ImageOver", "btnFinished.ImageOver"}},
      {"btn_subscribe_press.png", {"btnProxy.ImageDown", "btnFinished.ImageDown"}},
  };
  return files;
}

// The skin folder's files (no links, no folders), by the names its listing gives.
class TSkinFolder {
 public:
  explicit TSkinFolder(const std::string& folder) : FFolder(folder) {
    // Keeps only entries that have neither the directory nor the reparse-point attribute and that
    // FileExists confirms. Names are stored as the listing spells them.
    for (const TDirEntry& entry : Files().List(JoinPath(folder, "*")))
      if (!(entry.Attributes & (faDirectory | faReparsePoint)) &&
          Files().FileExists(JoinPath(folder, entry.Name)))
        FNames.push_back(entry.Name);
  }
  // The full path of the listed file name; empty when the folder holds no such regular file.
  std::string Find(const std::string& name) const {
    // The first listed match wins. On a file system that is not case sensitive, "color.ini" also
    // matches, and the returned path carries the listed spelling.
    for (const std::string& listed : FNames)
      if (Files().CaseSensitive() ? listed == name : SameText(listed, name)) return JoinPath(FFolder, listed);
    return "";
  }

 private:
  static TFileSystem& Files() { return TPlatform::Current().Files(); }

  std::string FFolder;
  std::vector<std::string> FNames;
};

// The target's component (the part before the first '.') and the property path after it.
TPersistent* TargetOf(TControl& window, std::string_view target, std::string_view& path) {
  // For "InstallLicense.LinkItems[*].Font.Color" the component is "InstallLicense" and the path is
  // "LinkItems[*].Font.Color". Without a dot, npos + 1 wraps to 0, so both parts are the whole
  // target.
  const size_t dot = target.find('.');
  path = target.substr(dot + 1);
  return window.FindComponent(target.substr(0, dot));
}

void SetTarget(TControl& window, std::string_view target, int value) {
  std::string_view path;
  TPersistent* control = TargetOf(window, target, path);
  // Only the first "[*]" is expanded; the text after it is copied unchanged into every item path.
  const size_t every = path.find("[*]");
  // Preset so that a missing control is logged with "no such control".
  TPropertyResult result{TPropertyResult::tsUnknownProperty, "", "no such control"};
  if (control && every != std::string_view::npos) {
    // Item after item until the resolver reports an index past the last one.
    for (int i = 0;; ++i) {
      // For i = 0 this gives "LinkItems[0].Font.Color".
      const std::string item = std::string(path.substr(0, every)) + "[" + std::to_string(i) + "]" +
                               std::string(path.substr(every + 3));
      result = SetPropertyValue(*control, item, TFormValue::Integer(value));
      // The loop has no other bound: it stops at the first failing result, normally the first
      // index past the last item.
      if (!result) break;
    }
    // The loop always ends on a failing result. Only the status tsSkipped ends it silently; any
    // other status is logged, even after earlier items were set.
    if (result.Status == TPropertyResult::tsSkipped) return;
  } else if (control && (result = SetPropertyValue(*control, path, TFormValue::Integer(value)))) {
    return;
  }
  DebugOut("InstallerSkin: " + std::string(target) + " not set: " + result.Message);
}

TPicture* PictureOf(TControl& window, std::string_view target) {
  std::string_view path;
  TPersistent* control = TargetOf(window, target, path);
  TPropertyTarget found;
  // Null when the component, the path or the property's object getter is missing. The dynamic_cast
  // also gives null for an object that is not a TPicture.
  if (!control || !ResolvePropertyPath(*control, path, found) || !found.Property->Object) return nullptr;
  return dynamic_cast<TPicture*>(found.Property->Object(*found.Object));
}

void ApplyColors(TControl& window, const std::string& iniPath) {
  TSafeIniFile ini;
  ini.LoadFromFile(iniPath);
  // The current size is the default, so a file without Width or Height keeps the designed size.
  window.SetWidth(ini.ReadInteger("Public", "Width", window.Width()));
  window.SetHeight(ini.ReadInteger("Public", "Height", window.Height()));
  for (const TColorKey& key : ColorKeys()) {
    // Each entry reads its key again, so btn_Install_Color is read once for each of its three
    // buttons.
    const int color = ini.ReadInteger("Public", key.Key, key.Default);
    for (const char* target : key.Targets) SetTarget(window, target, color);
  }
}

}  // namespace

void ApplyInstallerSkin(TControl& window, const std::string& folder) {
  // Lists the folder once; every lookup below works on this listing, not on the folder as it is
  // later.
  const TSkinFolder skin(folder);
  // Colours are applied before pictures; without Color.ini the colours keep their designed values,
  // not the table's defaults.
  if (const std::string ini = skin.Find("Color.ini"); !ini.empty()) ApplyColors(window, ini);
  for (const TPictureFile& file : PictureFiles()) {
    const std::string path = skin.Find(file.File);
    // A file absent from the listing is skipped without a log line, unlike a file that fails to
    // load.
    if (path.empty()) continue;
    for (const char* target : file.Targets) {
      // Each target is resolved on its own, so one missing picture does not keep the file from its
      // other targets.
      TPicture* picture = PictureOf(window, target);
      std::string error;
      if (!picture)
        DebugOut(std::string("InstallerSkin: no picture ") + target);
      else if (!picture->LoadFromFile(path, &error))
        DebugOut(std::string("InstallerSkin: ") + target + " keeps its picture: " + error);
    }
  }
}
