#pragma once
#include <functional>
#include <string>
#include <vector>

#include "public/rdcontrol/persistence/Persistent.h"
#include "public/rdcontrol/persistence/StringList.h"
#include "public/rdcontrol/skin/RdSkinClassDraw.h"

class TComponent;
class TSkinClassTable;

// A skin selector (a control's published AllSkin, and a font's): applies one section of the skin
// definition to the published properties of the object it skins. The section is looked up under
// the selector's section class (the object's class name, or the name the owner gives, "font" for
// fonts) and its SkinClass. Keys are property paths ("Font.Color", "LinkItems[1].Font.Color")
// with values in skin-line form (ParseLiteralValue); keys naming no property are ignored, a
// collection index beyond the collection's size skips the key.
//
// A picture (an object of class TPicture reached by a key such as "ImageNormal.Text") takes the
// skin's keys only when it is empty, holds a skin image a skin supplied (its Text has a line
// "SkinRcc=<skin name>"), or ForceUseSkinPic is set; a picture that takes them is cleared first,
// so that it holds exactly what the skin gives. A skin image put there by a skin is marked with
// "SkinRcc=" and the skin's name, so that the next skin replaces it. ClearOwnerPic clears every
// skin-supplied picture of the object before applying.
//
// While a section is applied, the component that owns the object (the control; a font's
// control) is marked csUpdating, and its previous state restored afterwards. Setting SkinClass
// applies at once unless that component is loading, reading or updating; the control applies
// its selector with the child selectors when loading ends.
//
// A selector may hang under a parent selector (a control's font under the control's); applying
// with children re-applies the children after the selector itself. Every selector with a
// non-empty SkinClass is in the process-wide list of active selectors, which ReskinAll re-applies
// after the skin changed. Selectors are used on the GUI thread only.
class TRdSkinClass : public TPersistent {
  QVB_PERSISTENT(TRdSkinClass)

 public:
  // object: what the selector skins (not owned); sectionClass: the class its sections are filed
  // under, empty for the object's class name.
  explicit TRdSkinClass(TPersistent* object = nullptr, std::string sectionClass = {});
  ~TRdSkinClass() override;
  TRdSkinClass(const TRdSkinClass&) = delete;
  TRdSkinClass& operator=(const TRdSkinClass&) = delete;

  const std::string& SkinClass() const { return FSkinClass; }
  void SetSkinClass(const std::string& name);
  TStringList& IgnoreValues() { return FIgnoreValues; }
  TStringList& SkinValues() { return FSkinValues; }
  const TStringList& SkinValues() const { return FSkinValues; }
  TRdSkinClassDraw& Draw() { return FDraw; }
  // The object's stored published values as a skin section (see TSkinTextWriter).
  std::vector<std::string> CurrentValues() const;

  TPersistent* Object() const { return FObject; }
  TPersistent* GetOwner() const override { return FObject; }
  // The nearest component up the object's owner chain (the control); null when there is none.
  TComponent* OwnerComponent() const;
  std::string SectionClass() const;

  TRdSkinClass* ParentSelector() const { return FParent; }
  // Hangs the selector under parent (null: under none).
  void SetParentSelector(TRdSkinClass* parent);
  const std::vector<TRdSkinClass*>& Children() const { return FChildren; }

  // Applies the section (see above); with children, then re-applies every child selector.
  void Apply(bool children);

  // The active selectors, in the order they became active.
  static std::vector<TRdSkinClass*> ActiveSelectors();
  // Re-applies every active selector, then calls OnReskinAll (after a skin change).
  static void ReskinAll();
  // Set by the window library: redraws every window after ReskinAll.
  static std::function<void()>& OnReskinAll();
  // The class table the selectors read; null (the default) for the process's skin definition.
  static void SetClassTable(const TSkinClassTable* table);

  bool FClearOwnerPic{false};
  bool FForceUseSkinPic{false};

 private:
  void ApplyLines(const std::vector<std::string>& lines);
  bool IsIgnored(const std::string& key) const;
  void UpdateActive();

  TPersistent* FObject;
  std::string FSectionClass;
  std::string FSkinClass;
  TStringList FIgnoreValues;
  TStringList FSkinValues;
  TRdSkinClassDraw FDraw;
  TRdSkinClass* FParent{nullptr};
  std::vector<TRdSkinClass*> FChildren;
  bool FActive{false};
};
