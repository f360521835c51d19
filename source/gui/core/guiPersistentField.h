#pragma once
// Configuring controls made on the fly: a static persistent field set from its text.
class SimObject;

/// Sets the static persistent field fieldName of object (element 0) from its text form.
/// Nothing happens when the name is empty, the value missing or the class has no such field.
void setPersistentField(SimObject* object, const char* fieldName, const char* value);
