// The importer of Netscape 4.x's preferences and mail folders.
#ifndef MODULES_IMPORT_NETSCAPEIMPORTER_H
#define MODULES_IMPORT_NETSCAPEIMPORTER_H

#include "ZModule.h"

#include <wx/string.h>

#include <deque>
#include <map>

/// The "user_pref" values of one preferences file; of a key given twice the
/// first counts.
class NetscapePrefTable
{
public:
   bool HasKey(const wxString& key) const { return m_prefs.count(key) != 0; }
   bool GetString(const wxString& key, wxString *value) const;
   /// Only "true", "TRUE" and "1" are true.
   bool GetBool(const wxString& key, bool *value) const;
   bool GetULong(const wxString& key, unsigned long *value) const;
   void Remove(const wxString& key);
   void Put(const wxString& key, const wxString& value) { m_prefs[key].push_back(value); }
   /// Replaces the value that counts, keeping its place before the others.
   void Replace(const wxString& key, const wxString& value);

   /// Reads one line `user_pref("key", value);` where the value is a
   /// JavaScript string (with its escapes), number or boolean; false for any
   /// other line.
   static bool ParseLine(const wxString& line, wxString *key, wxString *value);

private:
   std::map<wxString, std::deque<wxString>> m_prefs;
};

/// The module "ZNetscapeImporter".
ZModule *NetscapeImporter_Create(int major, int minor, int release, ZInterface *zif,
                                 int *errorCode);

/// The system-wide preferences file read first (by default
/// "/usr/lib/netscape/preferences.js"); tests put their own.
void NetscapeImporter_SetGlobalFile(const wxString& path);

/// Forgets which preferences earlier imports of this run took.
void NetscapeImporter_ResetMarks();

#endif // MODULES_IMPORT_NETSCAPEIMPORTER_H
