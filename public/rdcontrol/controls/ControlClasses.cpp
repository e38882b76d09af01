/*
 * Registers the library's window-description classes with TClassRegistry once per process, using a
 * function-local static that is initialised by a lambda. C++ runs that initialiser on the first
 * call only and makes any concurrent first caller wait for it to finish. Later calls, such as the
 * one in every form's constructor, do no further work. The same first call also installs the skin
 * classes' reskin-all hook, so a global reskin repaints the forms.
 */
#include "public/rdcontrol/controls/ControlClasses.h"

#include "public/rdcontrol/controls/BalloonHint.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/CheckBox.h"
#include "public/rdcontrol/controls/ComboBox.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/Image.h"
#include "public/rdcontrol/controls/ImageNote.h"
#include "public/rdcontrol/controls/Label.h"
#include "public/rdcontrol/controls/LabelNote.h"
#include "public/rdcontrol/controls/MadExceptionHandler.h"
#include "public/rdcontrol/controls/MenuItem.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/PageTab.h"
#include "public/rdcontrol/controls/Panel.h"
#include "public/rdcontrol/controls/PopupMenu.h"
#include "public/rdcontrol/controls/RdBalloonHint.h"
#include "public/rdcontrol/controls/RdComboBox.h"
#include "public/rdcontrol/controls/RdEdit.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdFormSkin.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/controls/RdImage.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdImageNote.h"
#include "public/rdcontrol/controls/RdLabel.h"
#include "public/rdcontrol/controls/RdPaintBox.h"
#include "public/rdcontrol/controls/RdPanel.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/controls/RdScrollBar.h"
#include "public/rdcontrol/controls/RdStretchImage.h"
#include "public/rdcontrol/controls/RdTimer.h"
#include "public/rdcontrol/persistence/ClassRegistry.h"
#include "public/rdcontrol/skin/RdSkinClass.h"
#include "public/rdcontrol/skin/RdSkinStyle.h"

// NOTE: one explicit list called from the form's constructor, not static registrations in each
// class's file: a static library drops object files nothing refers to, and with them such
// registrations.
void RegisterControlClasses() {
  // The lambda body runs exactly once, so no class is registered twice and the reskin hook is not
  // replaced on later calls.
  static const bool registered = [] {
    // Each entry is a class's static TClassInfo, built on its first StaticClass call, and classes
    // are registered in list order. A class that does not appear in this list is not registered by
    // this function.
    for (const TClassInfo* info : {&TRdForm::StaticClass(),        &TLabel::StaticClass(),
                                   &TImage::StaticClass(),         &TPanel::StaticClass(),
                                   &TEdit::StaticClass(),          &TComboBox::StaticClass(),
                                   &TCheckBox::StaticClass(),      &TPopupMenu::StaticClass(),
                                   &TMenuItem::StaticClass(),      &TRdLabel::StaticClass(),
                                   &TRdHtmLabel::StaticClass(),    &TRdImageButton::StaticClass(),
                                   &TRdImage::StaticClass(),       &TRdImageNote::StaticClass(),
                                   &TRdPaintBox::StaticClass(),    &TRdStretchImage::StaticClass(),
                                   &TRdProgressBar::StaticClass(), &TRdPanel::StaticClass(),
                                   &TPageNote::StaticClass(),      &TPageTab::StaticClass(),
                                   &TRdEdit::StaticClass(),        &TRdComboBox::StaticClass(),
                                   &TRdScrollBar::StaticClass(),   &TRdTimer::StaticClass(),
                                   &TCCTrayIcon::StaticClass(),    &TRdBalloonHint::StaticClass(),
                                   &TBalloonHint::StaticClass(),   &TRdFormSkin::StaticClass(),
                                   &TRdSkinStyle::StaticClass(),   &TMadExceptionHandler::StaticClass(),
                                   &TImageNote::StaticClass(),     &TLabelNote::StaticClass()})
      TClassRegistry::Register(*info);
    // After every skin class is reskinned, TCustomForm::RedrawAll repaints the frame of each
    // visible live form that has a native window.
    TRdSkinClass::OnReskinAll() = [] { TCustomForm::RedrawAll(); };
    return true;
  }();
  (void)registered;
}
