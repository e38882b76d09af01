#pragma once
#include <memory>
#include <string>

#include "public/rdcontrol/controls/ComboBox.h"
#include "public/rdcontrol/controls/DesignRect.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/PopupWatch.h"
#include "public/rdcontrol/controls/RdAutoAlign.h"
#include "public/rdcontrol/skin/RdSkinClass.h"

class TRdScrollBar;
class TRdFormSkin;
class TRdComboListForm;
class TRdComboListBox;

// The library's combo box: a face drawn from pictures by state and a drop-down list in a
// borderless popup window of its own (ListForm with ListBox and the VScrollBar). A left click on
// the face opens or closes the list; choosing an item (click, or Enter on the selected one) sets
// Text and ItemIndex and fires OnClick, OnSelect and OnChange; a click or a deactivation
// anywhere else, Escape, or a right or middle click on the face closes it without a change.
class TRdComboBox : public TComboBox, private TPopupWatch {
  QVB_PERSISTENT(TRdComboBox)

 public:
  enum TFaceSlot {
    cfBackground,
    cfBackgroundHot,
    cfBackgroundFocus,
    cfBackgroundClick,
    cfBackgroundDisable,
    cfCount
  };
  static const char* const* FaceNames();

  explicit TRdComboBox(TComponent* owner = nullptr);
  ~TRdComboBox() override;

  TPicture& Face(TFaceSlot slot) { return FFaces[slot]; }
  TDesignRect& BackgroundOption() { return FBackgroundOption; }
  TRdScrollBar& VScrollBar() { return *FVScrollBar; }
  TRdFormSkin& ListFormShadow() { return *FListFormShadow; }
  TRdSkinClass& AllSkin() { return FAllSkin; }
  TRdAutoAlign& AutoAlign() { return FAutoAlign; }
  void Paint(TPainter& painter) override;
  void Loaded() override;

  // --- the drop-down list ---
  bool DroppedDown() const;
  void DropDown();
  void CloseUp();
  // The list window once it has been opened (null before).
  TRdComboListForm* ListForm() const { return FListForm.get(); }
  TRdComboListBox* ListBox() const;
  // Chooses an item as a click on it does: closes the list, selects, fires the events.
  void ChooseItem(int index);

  // --- face ---
  // The picture the face shows in its current state.
  TFaceSlot FaceSlot() const;
  // The face's text area: from TextOffX + 4 to 4 pixels plus the option's right margin before
  // the right edge.
  TRect TextRect() const;
  // The face's text as its hint when it does not fit (ShowHint on, no Hint of its own).
  std::string FaceHint() const;
  // The face's own hint, else the text that does not fit (FaceHint).
  bool HintAt(TPoint local, std::string& hint, TRect& area) override;

  TNotifyEvent OnDropDownShow;

  TColor FBorderColor{0x333333};
  TColor FItemColor{clDefault};
  TColor FItemHotColor{0xFFFFFF};
  TColor FItemHotBgColor{0x782B};
  TColor FFontDisableColor{clGrayText};
  TColor FFontHintColor{0x808080};
  int FTextOffX{5};
  int FComboboxHeight{0};

 protected:
  void MouseDown(TMouseButton button, uint32_t shift, int x, int y) override;
  void KeyDown(uint16_t& key, uint32_t shift) override;
  void DoExit() override;
  void VisibleChanged() override;
  void EnabledChanged() override;

 private:
  void WatchedMouseDown(int screenX, int screenY) override;
  void WatchedDeactivate() override;
  // Over the face, the list window or its parts (screen coordinates).
  bool Owns(int screenX, int screenY) const;
  TWindowRect FaceScreenRect() const;
  void CreateListForm();

  TPicture FFaces[cfCount];
  TDesignRect FBackgroundOption;
  // Parts of the combo box, owned by it (its components, not the window's).
  TRdScrollBar* FVScrollBar;
  TRdFormSkin* FListFormShadow;
  TRdSkinClass FAllSkin;
  TRdAutoAlign FAutoAlign;
  std::unique_ptr<TRdComboListForm> FListForm;
};
