#pragma once

// The persistence room: objects with published properties and their window descriptions. The
// persistent base and its run-time class information (property tables, enumeration names), the
// component ownership tree that a description is read into, collections and string lists,
// the description text format (values, parser, formatter), the property resolver that sets a
// property by dotted name, the reader and writer of whole descriptions and the class registry
// they create components through. It includes from graphics (colours) and the platform layer;
// it knows no control: the controls room registers its classes here.

#include "public/rdcontrol/persistence/ClassInfo.h"
#include "public/rdcontrol/persistence/ClassRegistry.h"
#include "public/rdcontrol/persistence/Collection.h"
#include "public/rdcontrol/persistence/Component.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "public/rdcontrol/persistence/FormValue.h"
#include "public/rdcontrol/persistence/FormWriter.h"
#include "public/rdcontrol/persistence/Persistent.h"
#include "public/rdcontrol/persistence/PropertyInfo.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "public/rdcontrol/persistence/PropertyTable.h"
#include "public/rdcontrol/persistence/StringList.h"
