/*
 * Declares a popup-menu item with a caption, check, enable and visible flags and a click event;
 * TPopupMenu, as a friend, reads the menu link.
 */
#pragma once
#include <string>

#include "public/rdcontrol/persistence/Component.h"

class TPopupMenu;

// One item of a popup menu.
class TMenuItem : public TComponent {
  QVB_PERSISTENT(TMenuItem)

 public:
  explicit TMenuItem(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TMenuItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption) { FCaption = caption; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  // Does nothing when no handler is assigned; the item itself is passed as the sender.
  void Click() {
    if (OnClick) OnClick(this);
  }

  bool FChecked{false};
  bool FEnabled{true};
  bool FVisible{true};
  TNotifyEvent OnClick;

 private:
  friend class TPopupMenu;
  std::string FCaption;
  // The menu whose item list holds this item, kept in step with that list by SetParentComponent.
  TPopupMenu* FMenu{nullptr};
};
