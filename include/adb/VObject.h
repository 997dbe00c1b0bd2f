// A small vCard object library: cards are trees of named objects with string
// values and sub-properties, read from vCard 2.1 and 3.0 files and written as
// 2.1. Strings are UTF-8 throughout.
#ifndef ADB_VOBJECT_H
#define ADB_VOBJECT_H

#include <cstddef>
#include <string>

struct VObject;

/// Walks the properties of one object.
struct VObjectIterator
{
   VObject *object;
   size_t next;
};

enum
{
   VCVT_NOVALUE = 0,
   VCVT_STRINGZ = 2     // the object holds a string value
};

/// The longest unfolded line and the largest card read; longer ones make the
/// card malformed.
constexpr size_t VOBJECT_MAX_LINE = 64 * 1024;
constexpr size_t VOBJECT_MAX_CARD = 1024 * 1024;

VObject *newVObject(const char *name);
VObject *addProp(VObject *o, const char *name);
VObject *addPropValue(VObject *o, const char *name, const char *value);
VObject *isAPropertyOf(VObject *o, const char *name);
/// Removes the property and frees it; 0 when it is none of the object's.
int delVObjectProp(VObject *o, VObject *prop);
const char *vObjectName(const VObject *o);
int vObjectValueType(const VObject *o);
/// The string value, owned by the object; null without one.
const char *vObjectUStringZValue(const VObject *o);
/// A copy to release with deleteStr().
char *fakeCString(const char *s);
void deleteStr(char *s);
void setVObjectStringZValue(VObject *o, const char *value);
void initPropIterator(VObjectIterator *i, VObject *o);
int moreIteration(const VObjectIterator *i);
VObject *nextVObject(VObjectIterator *i);

/// The card as vCard 2.1 text with CR LF line ends.
void writeVObjectToString(std::string& out, const VObject *card);
/// Replaces the file by the card at once; false (errno set) when it fails.
bool writeVObjectToFile(const char *fname, const VObject *card);
/// The first card of the text (the others follow by nextVObjectInList), or
/// none; a malformed card is left out with a warning naming its line.
VObject *Parse_MIME_FromString(const std::string& text, const char *fname);
VObject *Parse_MIME_FromFileName(const char *fname);
VObject *nextVObjectInList(const VObject *o);
/// Frees the object and all its properties (not the objects after it).
void cleanVObject(VObject *o);
/// Kept for the library's interface: strings are not shared.
void cleanStrTbl();

#endif // ADB_VOBJECT_H
