/*
 * Reads a parsed window description into an existing root component. It can start from text
 * through ParseFormText or from a TFormObject tree. TReadContext walks the tree and applies
 * properties through SetPropertyValue. While it walks, it collects the component references and
 * event handlers that the resolver hands back. Finish runs only after the whole tree exists, so a
 * property may name a component declared further down. Each problem becomes a line-numbered
 * warning in the report and never stops the read.
 */
#include "public/rdcontrol/persistence/FormReader.h"

#include <fmt/format.h>

#include "platform/TextCodec.h"
#include "public/rdcontrol/persistence/ClassRegistry.h"
#include "public/rdcontrol/persistence/Component.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"

namespace {

class TReadContext : public TPropertyContext {
 public:
  TReadContext(TComponent& root, TFormReadReport& report) : FRoot(root), FReport(report) {}

  // A reference property recorded during reading and assigned in Finish. Line is the source line
  // of the property, for warnings.
  struct TFixup {
    TPersistent* Object;
    const TPropInfo* Property;
    std::string Name;
    int Line;
  };
  struct TEventBinding {
    TPersistent* Target;
    std::string Event;
    std::string Handler;
  };

  // The resolver calls this from inside SetPropertyValue, so FLine still holds the line that
  // ApplyProperties set for the current property.
  void DeferReference(TPersistent& object, const TPropInfo& property, const std::string& name) override {
    FFixups.push_back({&object, &property, name, FLine});
  }
  void EventAssigned(TPersistent& object, const TPropInfo& property, const std::string& handler) override {
    FEvents.push_back({&object, property.Name, handler});
  }

  void Warn(int line, const std::string& message) {
    FReport.Warnings.push_back(fmt::format("line {}: {}", line, message));
  }

  // A failed result is reported unless its status is tsSkipped. Reading goes on with the next
  // property either way.
  void ApplyProperties(TComponent& target, const std::vector<TFormProperty>& props) {
    for (const TFormProperty& p : props) {
      FLine = p.Line;
      TPropertyResult r = SetPropertyValue(target, p.Name, p.Value, this);
      if (!r && r.Status != TPropertyResult::tsSkipped)
        Warn(p.Line, fmt::format("{}.{}: {}", target.Name(), p.Name, r.Message));
    }
  }

  void ReadChildren(TComponent* parent, const std::vector<TFormObject>& children) {
    for (const TFormObject& child : children) {
      TComponent* c = nullptr;
      // An inherited or inline block with a name first looks for a component the root already
      // owns. Only plain object blocks, or names not found, create a new one.
      if (child.Kind != TFormObject::okObject && !child.Name.empty()) c = FRoot.FindComponent(child.Name);
      if (!c) {
        const TClassInfo* info = TClassRegistry::Find(child.ClassName);
        if (!info || !info->CanCreate()) {
          Warn(child.Line, fmt::format("unknown class {} of {}; skipped", child.ClassName, child.Name));
          // The whole subtree is skipped with it, because ReadChildren is never reached for this
          // child.
          continue;
        }
        // A duplicate name only draws a warning; the component is still created and named.
        if (!child.Name.empty() && FRoot.FindComponent(child.Name))
          Warn(child.Line, fmt::format("a second component named {}", child.Name));
        c = info->Create(&FRoot);
        c->SetStateFlag(csReading, true);
        c->BeginLoading();
        c->SetName(child.Name);
        // Only components created here are recorded, so only these get Loaded in Finish; existing
        // ones found by name do not.
        FCreated.push_back(c);
      }
      c->SetParentComponent(parent);
      ApplyProperties(*c, child.Properties);
      ReadChildren(c, child.Children);
    }
  }

  void Finish() {
    for (const TFixup& f : FFixups) {
      TComponent* found = nullptr;
      std::string local = f.Name;
      size_t dot = local.rfind('.');
      // A qualified name is cut to its last part when the prefix matches the root name. For
      // example, "Form1.Button1" read into root Form1 becomes "Button1", and a bare "Form1"
      // resolves to the root itself.
      if (dot != std::string::npos && SameText(local.substr(0, dot), FRoot.Name()))
        local = local.substr(dot + 1);
      found = SameText(local, FRoot.Name()) ? &FRoot : FRoot.FindComponent(local);
      if (!found) {
        Warn(f.Line, fmt::format("{}: no component named {}", f.Property->Name, f.Name));
        continue;
      }
      // A property without a SetRef setter, or one whose setter refuses the component, gives a
      // warning.
      if (!f.Property->SetRef || !f.Property->SetRef(*f.Object, found))
        Warn(f.Line, fmt::format("{}: {} cannot be assigned", f.Property->Name, f.Name));
    }
    // Events are bound after all references are set, and Loaded runs last: the root first, then
    // the created components in creation order.
    for (const TEventBinding& e : FEvents) FRoot.ResolveEvent(*e.Target, e.Event, e.Handler);
    FRoot.Loaded();
    for (TComponent* c : FCreated) c->Loaded();
  }

 private:
  TComponent& FRoot;
  TFormReadReport& FReport;
  std::vector<TFixup> FFixups;
  std::vector<TEventBinding> FEvents;
  std::vector<TComponent*> FCreated;
  int FLine{0};
};

}  // namespace

TFormReadReport TFormReader::ReadRoot(TComponent& root, std::string_view text) {
  TFormObject description = ParseFormText(text);
  return ReadRoot(root, description);
}

TFormReadReport TFormReader::ReadRoot(TComponent& root, const TFormObject& description) {
  TFormReadReport report;
  TReadContext context(root, report);
  // The root is marked as reading and put into loading before any property is applied.
  root.SetStateFlag(csReading, true);
  root.BeginLoading();
  if (!description.Name.empty()) root.SetName(description.Name);
  context.ApplyProperties(root, description.Properties);
  context.ReadChildren(&root, description.Children);
  context.Finish();
  return report;
}
