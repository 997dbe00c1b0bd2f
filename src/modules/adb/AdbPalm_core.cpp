// PalmOS address book export.
#include "modules/adb/AdbPalm.h"

#include "adb/AdbModel.h"

#include <wx/intl.h>
#include <wx/log.h>

// Writes an address book as text for PalmOS, one line of quoted, comma-separated columns per
// entry. Export proposes a file name and lets AskDestination settle the options. ExportToFile then
// gathers the lines of the whole group in one string, through DoExportGroup and DoExportEntry, and
// hands it to AdbWriteExportFile together with the result. The columns carry no names, so their
// order is the format, and a value that is empty or left out must still be written as an empty
// column.
ADB_MODULE_DEFINE(AdbPalmExporter, "AdbPalmExporter", ADB_EXPORTER_INTERFACE,
                  wxTRANSLATE("PalmOS addressbook"));

namespace
{
// one quoted column and its comma; the label, when given, goes before it
void AppendColumn(std::string& out, const wxString& value, const char *label = nullptr)
{
   // The label is part of the same column, joined to the value by a semicolon: the home number 123
   // gives "Home";"123", an empty one just "" without a label.
   if ( label && !value.empty() )
   {
      out += '"';
      out += label;
      out += "\";";
   }
   wxString escaped;
   escaped.reserve(value.length());
   for ( wxUniChar c : value )
   {
      // A bare quote would end the column early, so 6" is written as 6\".
      if ( c == '"' )
         escaped += '\\';
      escaped += c;
   }
   const wxScopedCharBuffer utf8 = escaped.utf8_str();
   out += '"';
   out.append(utf8.data(), utf8.length());
   out += "\",";
}
} // namespace

bool AdbPalmExporter::DoExportEntry(const AdbEntry& entry, std::string& out,
                                    const AdbPalmExportOptions& options)
{
   auto field = [&entry](int n) { return entry.GetFieldValue(n); };

   const wxString family = field(AdbField_FamilyName), full = field(AdbField_FullName);
   // Skipping a nameless entry is no failure, hence true.
   if ( family.empty() && full.empty() && !options.includeEmpty )
      return true;

   // The full name stands in for a missing family name; the empty second column keeps the later
   // ones in place.
   if ( family.empty() )
   {
      AppendColumn(out, full);
      AppendColumn(out, wxString());
   }
   else
   {
      AppendColumn(out, family);
      AppendColumn(out, field(AdbField_FirstName));
   }
   wxString prefix = field(AdbField_Prefix);
   if ( !field(AdbField_Title).empty() )
      prefix += " " + field(AdbField_Title);
   AppendColumn(out, prefix);
   AppendColumn(out, field(AdbField_Organization));
   AppendColumn(out, wxString());
   AppendColumn(out, field(AdbField_EMail), "E-mail");
   AppendColumn(out, field(AdbField_H_Phone), "Home");
   AppendColumn(out, field(AdbField_H_Fax), "Fax");
   AppendColumn(out, field(AdbField_O_Phone), "Work");
   AppendColumn(out, field(AdbField_O_Fax), "Fax");

   // StreetNo, Street, Locality, City, Postcode, Country, POBox from the base
   const int b = field(AdbField_H_City).empty() ? AdbField_O_StreetNo : AdbField_H_StreetNo;
   // The offsets work for home and office alike only while both blocks of field numbers keep the
   // order listed above. Street "Main" with number 5 gives "Main 5"; without a street the PO box
   // is used and the number left out.
   wxString street = field(b + 1);
   if ( street.empty() )
      street = field(b + 6);
   else if ( !field(b).empty() )
      street += " " + field(b);
   AppendColumn(out, street);
   AppendColumn(out, field(b + 3));
   AppendColumn(out, field(b + 2));
   AppendColumn(out, field(b + 4));
   AppendColumn(out, field(b + 5));

   AppendColumn(out, field(AdbField_Birthday));
   AppendColumn(out, field(AdbField_HomePage));
   AppendColumn(out, field(AdbField_ICQ));
   AppendColumn(out, field(AdbField_NickName));
   AppendColumn(out, options.includeComments ? field(AdbField_Comments) : wxString());
   out += "\"0\"\n";
   return true;
}

bool AdbPalmExporter::DoExportGroup(const AdbEntryGroup& group, std::string& out,
                                    const AdbPalmExportOptions& options)
{
   return AdbForEachEntryBelow(group, [&](const AdbEntry& entry) {
      return DoExportEntry(entry, out, options);
   });
}

bool AdbPalmExporter::ExportToFile(const AdbEntryGroup& group,
                                   const AdbPalmExportOptions& options)
{
   std::string out;
   const bool made = DoExportGroup(group, out, options);
   return AdbWriteExportFile(made, options.filename, out);
}

bool AdbPalmExporter::AskDestination(const wxString&, AdbPalmExportOptions *)
{
   // Unless a derived class overrides this, Export stops here with false and writes no file.
   return false;
}

bool AdbPalmExporter::Export(const AdbEntryGroup& group, const wxString& destination)
{
   const wxString proposed = destination.empty() ? group.GetDescription() + ".palm"
                                                 : destination;
   AdbPalmExportOptions options;
   if ( !AskDestination(proposed, &options) )
      return false;
   return ExportToFile(group, options);
}
