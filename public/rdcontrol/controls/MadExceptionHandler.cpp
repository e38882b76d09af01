/*
 * Registers TMadExceptionHandler as a creatable component whose only property is the OnException
 * event name.
 */
#include "public/rdcontrol/controls/MadExceptionHandler.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TMadExceptionHandler::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TMadExceptionHandler>("TMadExceptionHandler", &TComponent::StaticClass())
          .Creatable()
          .Event("OnException")
          .Build();
  return info;
}
