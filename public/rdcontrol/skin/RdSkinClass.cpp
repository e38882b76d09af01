// TRdSkinClass. Sections: 1. published properties and the selector tree  2. the active list and
// re-skinning all  3. applying a section (the picture rules)
#include "public/rdcontrol/skin/RdSkinClass.h"

#include <algorithm>
#include <map>

#include "platform/TextCodec.h"
#include "public/rdcontrol/persistence/Collection.h"
#include "public/rdcontrol/persistence/Component.h"
#include "public/rdcontrol/persistence/PropertyInfo.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "public/rdcontrol/persistence/PropertyTable.h"
#include "public/rdcontrol/skin/SkinClassTable.h"
#include "public/rdcontrol/skin/SkinDefinition.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "public/rdcontrol/skin/SkinTextWriter.h"

namespace {

// NOTE: never freed, so that selectors of objects destroyed at process exit find it still there.
std::vector<TRdSkinClass*>& Active() {
  static auto* active = new std::vector<TRdSkinClass*>;
  return *active;
}

const TSkinClassTable*& TableOverride() {
  static const TSkinClassTable* table = nullptr;
  return table;
}

const TSkinClassTable& Table() {
  return TableOverride() ? *TableOverride() : TSkinDefinition::Global().Classes();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. Published properties and the selector tree
// ---------------------------------------------------------------------------------------------

const TClassInfo& TRdSkinClass::StaticClass() {
  using C = TRdSkinClass;
  static const TClassInfo info =
      TPropertyTable<C>("TRdSkinClass", &TPersistent::StaticClass())
          .String("SkinClass", &C::SkinClass, &C::SetSkinClass)
          .Strings("IgnoreValues", &C::IgnoreValues)
          .Strings("SkinValues", [](C& c) -> TStringList& { return c.SkinValues(); })
          .StringArray("CurrentValues", &C::CurrentValues, nullptr)
          .BoolField("ClearOwnerPic", &C::FClearOwnerPic, false)
          .BoolField("ForceUseSkinPic", &C::FForceUseSkinPic, false)
          .Object("Draw", &C::Draw)
          .Build();
  return info;
}

TRdSkinClass::TRdSkinClass(TPersistent* object, std::string sectionClass)
    : FObject(object), FSectionClass(std::move(sectionClass)) {
  FIgnoreValues.SetOwner(this);
  FSkinValues.SetOwner(this);
}

TRdSkinClass::~TRdSkinClass() {
  FSkinClass.clear();
  UpdateActive();
  SetParentSelector(nullptr);
  for (TRdSkinClass* child : FChildren) child->FParent = nullptr;
}

void TRdSkinClass::SetSkinClass(const std::string& name) {
  if (name == FSkinClass) return;
  FSkinClass = name;
  UpdateActive();
  TComponent* owner = OwnerComponent();
  if (owner && (owner->ComponentState() & (csLoading | csReading | csUpdating))) return;
  Apply(true);
}

std::vector<std::string> TRdSkinClass::CurrentValues() const {
  if (!FObject) return {};
  std::string name = FSkinClass;
  if (name.empty())
    if (TComponent* owner = OwnerComponent()) name = owner->Name();
  if (name.empty()) name = FObject->ClassName().substr(std::min<size_t>(1, FObject->ClassName().size()));
  return TSkinTextWriter::Write(*FObject, name, SectionClass());
}

TComponent* TRdSkinClass::OwnerComponent() const {
  for (TPersistent* p = FObject; p; p = p->GetOwner())
    if (auto* c = dynamic_cast<TComponent*>(p)) return c;
  return nullptr;
}

std::string TRdSkinClass::SectionClass() const {
  if (!FSectionClass.empty() || !FObject) return FSectionClass;
  return FObject->ClassName();
}

void TRdSkinClass::SetParentSelector(TRdSkinClass* parent) {
  if (parent == FParent) return;
  // A selector never hangs below itself: applying with children would never end.
  for (TRdSkinClass* p = parent; p; p = p->FParent)
    if (p == this) return;
  if (FParent) std::erase(FParent->FChildren, this);
  FParent = parent;
  if (FParent) FParent->FChildren.push_back(this);
}

// ---------------------------------------------------------------------------------------------
// 2. The active list and re-skinning all
// ---------------------------------------------------------------------------------------------

void TRdSkinClass::UpdateActive() {
  const bool active = !FSkinClass.empty();
  if (active == FActive) return;
  FActive = active;
  if (active)
    Active().push_back(this);
  else
    std::erase(Active(), this);
}

std::vector<TRdSkinClass*> TRdSkinClass::ActiveSelectors() {
  return Active();
}

void TRdSkinClass::ReskinAll() {
  // Applying may make selectors come and go (a skin key may change a SkinClass): each one is
  // looked up again before it is applied.
  const std::vector<TRdSkinClass*> selectors = Active();
  for (TRdSkinClass* s : selectors)
    if (std::find(Active().begin(), Active().end(), s) != Active().end()) s->Apply(false);
  if (OnReskinAll()) OnReskinAll()();
}

std::function<void()>& TRdSkinClass::OnReskinAll() {
  static auto* handler = new std::function<void()>;
  return *handler;
}

void TRdSkinClass::SetClassTable(const TSkinClassTable* table) {
  TableOverride() = table;
}

// ---------------------------------------------------------------------------------------------
// 3. Applying a section
// ---------------------------------------------------------------------------------------------

namespace {

// Marks a component as updating and puts its previous state back.
class TUpdatingMark {
 public:
  explicit TUpdatingMark(TComponent* component)
      : FComponent(component), FWasUpdating(component && component->IsUpdating()) {
    if (FComponent) FComponent->SetStateFlag(csUpdating, true);
  }
  ~TUpdatingMark() {
    if (FComponent) FComponent->SetStateFlag(csUpdating, FWasUpdating);
  }
  TUpdatingMark(const TUpdatingMark&) = delete;
  TUpdatingMark& operator=(const TUpdatingMark&) = delete;

 private:
  TComponent* FComponent;
  bool FWasUpdating;
};

const char* const SkinRccKey = "SkinRcc";

bool IsPicture(const TPersistent& object) {
  return object.InheritsFrom("TPicture");
}

// A picture's Data, Text or FileName as stored (bytes or text); empty when it has no such property.
std::string PictureText(TPersistent& picture, const char* property) {
  TFormValue value;
  GetPropertyValue(picture, property, value);
  return value.Kind == TFormValue::vBinary || value.Kind == TFormValue::vString ? value.Text : std::string();
}

// The value of the "SkinRcc" line of a skin image's attribute lines; empty when it has none.
std::string SkinRccOf(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(Trim(line.substr(0, eq)), SkinRccKey))
      return Trim(line.substr(eq + 1));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return {};
}

bool PictureEmpty(TPersistent& picture) {
  return PictureText(picture, "Data").empty() && PictureText(picture, "Text").empty() &&
         PictureText(picture, "FileName").empty();
}

bool SkinSupplied(TPersistent& picture) {
  return !SkinRccOf(PictureText(picture, "Text")).empty();
}

void ClearPicture(TPersistent& picture) {
  SetPropertyValue(picture, "Data", TFormValue::Binary({}));
  SetPropertyValue(picture, "Text", TFormValue::String({}));
  SetPropertyValue(picture, "FileName", TFormValue::String({}));
}

// Every picture among the published objects of object, collection items included.
void CollectPictures(TPersistent& object, std::vector<TPersistent*>& out, int depth = 0) {
  if (depth > 8) return;  // property trees are shallow; this only bounds a cycle
  for (const TPropInfo* p : object.ClassInfo().Properties()) {
    if (p->Type != TPropType::Object && p->Type != TPropType::Collection) continue;
    if (SameText(p->Name, "AllSkin")) continue;
    TPersistent* sub = p->Object(object);
    if (!sub) continue;
    if (IsPicture(*sub)) {
      out.push_back(sub);
    } else if (auto* coll = dynamic_cast<TCollection*>(sub)) {
      for (int i = 0; i < coll->Count(); ++i) CollectPictures(*coll->Items(i), out, depth + 1);
    } else {
      CollectPictures(*sub, out, depth + 1);
    }
  }
}

}  // namespace

void TRdSkinClass::Apply(bool children) {
  FSkinValues.Clear();
  if (FObject && !FSkinClass.empty()) {
    std::vector<std::string> lines;
    if (Table().MergedLines(SectionClass(), FSkinClass, lines)) {
      FSkinValues.SetLines(lines);
      TUpdatingMark mark(OwnerComponent());
      ApplyLines(lines);
    }
  }
  if (!children) return;
  // A child may leave the tree while its siblings apply: each one is looked up again.
  const std::vector<TRdSkinClass*> kids = FChildren;
  for (TRdSkinClass* child : kids)
    if (std::find(FChildren.begin(), FChildren.end(), child) != FChildren.end()) child->Apply(true);
}

bool TRdSkinClass::IsIgnored(const std::string& key) const {
  for (const std::string& entry : FIgnoreValues.Lines()) {
    if (SameText(entry, key)) return true;
    // A collection property name ignores every key that indexes it.
    size_t pos = 0;
    while (true) {
      size_t open = key.find('[', pos);
      if (open == std::string::npos) break;
      size_t start = key.rfind('.', open);
      start = start == std::string::npos ? 0 : start + 1;
      if (SameText(key.substr(start, open - start), entry)) return true;
      pos = open + 1;
    }
  }
  return false;
}

void TRdSkinClass::ApplyLines(const std::vector<std::string>& lines) {
  std::string skinName;
  std::map<TPersistent*, bool> pictures;  // picture -> whether it takes the skin's keys
  if (FClearOwnerPic) {
    std::vector<TPersistent*> all;
    CollectPictures(*FObject, all);
    for (TPersistent* picture : all)
      if (SkinSupplied(*picture)) ClearPicture(*picture);
  }
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    const std::string text = line.substr(eq + 1);
    if (key.empty() || SameText(key, "class") || SameText(key, "parent")) continue;
    if (SameText(key, SkinRccKey)) {
      skinName = Trim(text);
      continue;
    }
    if (IsIgnored(key)) continue;
    TPropertyTarget target;
    if (!ResolvePropertyPath(*FObject, key, target)) continue;  // unknown, or beyond a collection
    TFormValue value;
    try {
      value = ParseLiteralValue(text);
    } catch (const TFormSyntaxError&) {
      continue;
    }
    // A picture decides once, at its first readable key, whether it takes the section's keys.
    if (IsPicture(*target.Object)) {
      auto [it, first] = pictures.try_emplace(target.Object, false);
      if (first) {
        TPersistent& picture = *target.Object;
        it->second = FForceUseSkinPic || PictureEmpty(picture) || SkinSupplied(picture);
        if (it->second) ClearPicture(picture);
      }
      if (!it->second) continue;
    }
    // A text property takes plain text as written: "1.50" stays "1.50", not the number 1.5.
    const std::string trimmed = Trim(text);
    const bool formSyntax =
        !trimmed.empty() && std::string_view("#'(<[{").find(trimmed[0]) != std::string_view::npos;
    if (target.Property->Type == TPropType::String && !formSyntax) value = TFormValue::String(text);
    SetPropertyValue(*FObject, key, value);  // a value the property refuses leaves it as it was
  }
  // Skin images that came from this section carry the skin's name, so that the next skin may
  // replace them.
  if (skinName.empty()) skinName = TSkinRegistry::Global().SkinName();
  if (skinName.empty()) skinName = "public";
  for (const auto& [picture, took] : pictures) {
    if (!took) continue;
    std::string text = PictureText(*picture, "Text");
    if (text.empty() || !SkinRccOf(text).empty()) continue;
    if (text.back() != '\n') text += "\r\n";
    SetPropertyValue(*picture, "Text", TFormValue::String(text + SkinRccKey + "=" + skinName));
  }
}
