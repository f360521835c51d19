#pragma once
// Setting a static persistent field of an object by name from its text form, as
// controls do for the controls they create.
class SimObject;

/// Writes value into the object's static persistent field of that name (element 0),
/// through the field's console type and its protected setter. Nothing happens for an
/// empty name, a missing value or a class without such a field.
void setPersistentField(SimObject* object, const char* fieldName, const char* value);
