/*
 * Runs the main window's language start-up and its later switches through one translator that it
 * owns, named "QVB". StartUp fills the list, creates the translator, loads and selects the
 * language, then translates the window; the combo box's change event repeats the load and the
 * translation. The list in FLanguageFiles and the combo box's items are kept parallel, so an
 * ItemIndex read from the box indexes the list directly. Every lookup falls back to its default
 * until the translator exists, and errors are swallowed at each step.
 */
#include "Installer/Downloader/InstallerLanguage.h"

#include <algorithm>

#include "platform/MemoryStream.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/controls/Translate.h"
#include "public/rdcontrol/persistence/Component.h"
#include "public/rdcontrol/persistence/FormValue.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"

namespace {

const char* const kEnglish = "English";

// Gives the position of the first entry that SameText matches, or -1; Select hands that -1 to
// ItemIndex unchanged.
int IndexOfText(const std::vector<std::string>& list, const std::string& text) {
  auto found =
      std::find_if(list.begin(), list.end(), [&](const std::string& entry) { return SameText(entry, text); });
  return found == list.end() ? -1 : int(found - list.begin());
}

}  // namespace

void TInstallerLanguage::StartUp(TComponent* window, TComponent* languageBox) {
  // NOTE: a failure anywhere in the language start-up leaves the window with its designed
  // texts; the creation handler goes on either way.
  try {
    InitLanguageList(languageBox);
    // The translator must exist before LoadLanguage, which refuses to load without one.
    FLanguage = std::make_unique<TLanguage>("QVB");
    FLanguageName = kEnglish;
    FCurLanguage = FLanguageName;
    DebugOut("********** FLanguageName: " + FLanguageName);
    LoadLanguage(FCurLanguage);
    // A language missing from the list falls back to English, which is loaded again before the box
    // selects it.
    if (IndexOfText(FLanguageFiles, FCurLanguage) < 0) {
      FCurLanguage = kEnglish;
      Select(languageBox, FCurLanguage);
      LoadLanguage(FCurLanguage);
    } else {
      Select(languageBox, FCurLanguage);
    }
    Apply(window);
    // Runs after Apply has already fired OnLanguageApplied; a throw earlier in StartUp skips both
    // hooks.
    if (OnStartUpApplied) OnStartUpApplied();
  } catch (...) {
  }
}

std::string TInstallerLanguage::GetLangMsg(const std::string& key, const std::string& def) const {
  if (!FLanguage) return def;
  try {
    return FLanguage->GetMessageDef(key, def);
  } catch (...) {
    return def;
  }
}

std::string TInstallerLanguage::GetLangText(const std::string& section, const std::string& key,
                                            const std::string& def) const {
  if (!FLanguage) return def;
  try {
    return FLanguage->ReadText(section, key, def);
  } catch (...) {
    return def;
  }
}

bool TInstallerLanguage::LoadLanguage(const std::string& name) {
  if (name.empty() || !FLanguage) return false;
  try {
    const std::string_view bytes = FindResource(name);
    if (bytes.empty()) return false;
    // The translator reads the resource's bytes from a stream that holds its own copy of them.
    TMemoryStream stream{std::string(bytes)};
    FLanguage->LoadFromResource(stream);
    return true;
  } catch (...) {
    return false;
  }
}

void TInstallerLanguage::InitLanguageList(TComponent* languageBox) {
  // NOTE: the list is rebuilt rather than appended to, so that it stays parallel to the combo
  // box's items however often this runs.
  FLanguageFiles.assign(1, kEnglish);
  if (languageBox)
    SetPropertyValue(*languageBox, "Items.Strings", TFormValue::List({TFormValue::String(kEnglish)}));
}

void TInstallerLanguage::Cbx_LanguageChange(TComponent* window, TComponent* languageBox) {
  if (!languageBox) return;
  TFormValue selected;
  if (!GetPropertyValue(*languageBox, "ItemIndex", selected) || selected.Kind != TFormValue::vInteger) return;
  // An ItemIndex of -1 (no selection), or one past the list, leaves the language as it was.
  if (selected.Int < 0 || selected.Int >= int64_t(FLanguageFiles.size())) return;
  FCurLanguage = FLanguageFiles[size_t(selected.Int)];
  // A failed load is ignored, and the window is translated again with whatever text the translator
  // already holds.
  LoadLanguage(FCurLanguage);
  try {
    Apply(window);
  } catch (...) {
  }
}

void TInstallerLanguage::Apply(TComponent* window) {
  // Without a translator only the hook runs, so the window keeps its designed texts.
  if (FLanguage) TranslateComponent(*FLanguage, window);
  if (OnLanguageApplied) OnLanguageApplied();
}

void TInstallerLanguage::Select(TComponent* languageBox, const std::string& language) {
  if (languageBox)
    SetPropertyValue(*languageBox, "ItemIndex", TFormValue::Integer(IndexOfText(FLanguageFiles, language)));
}
