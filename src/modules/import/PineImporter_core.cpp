// The importer of PINE: the settings of the global configuration files and of
// "$HOME/.pinerc", the files of "$HOME/mail" and the address book.
#include "modules/import/PineImporter.h"

#include "AdbImporter.h"
#include "ZFolder.h"
#include "adb/AdbImport.h"
#include "ZImporter.h"
#include "modules/import/ImportFiles.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

namespace
{

const char *PINE = "PINE";

// The lambda fills the list once, on the first call. Later calls return the same object, so
// PineImporter_SetGlobalFiles can replace its contents.
wxArrayString& GlobalFiles()
{
   static wxArrayString files = []()
   {
      wxArrayString names;
      names.push_back("/usr/lib/pine.conf");
      names.push_back("/etc/pine.conf");
      return names;
   }();
   return files;
}

class ZPineImporter : public ZImporter
{
public:
   explicit ZPineImporter(ZInterface *zif) : ZImporter(zif) { }

   // Only the user's own file counts: a system with nothing but the global files has no PINE user
   // to import from.
   bool Applies() const override { return wxFileName::FileExists(GetRcPath()); }
   int GetFeatures() const override
      { return ImportFeature_AddressBooks | ImportFeature_Folders | ImportFeature_Settings; }
   bool ImportADB() override;
   bool ImportFolders(ZFolder *parent, int flags) override;
   bool ImportSettings() override;
   bool ImportFilters() override { return false; }

   ZIMPORTER_DECLARE();

private:
   static wxString GetRcPath() { return ImportHomeDir() + "/.pinerc"; }

   bool ImportSettingsFromFile(const wxString& path);
   // The number is that of the line where the setting begins, and it is used only for the log.
   void ImportSetting(unsigned long n, const wxString& name, const wxString& value);
};

ZIMPORTER_DEFINE(ZPineImporter, "ZPineImporter", "Pine", "Import settings from PINE");

// Tries the plain strings, then the editor, then the two numbers. A name that is none of these is
// ignored without a message, as most of a configuration file may concern things without an option.
void ZPineImporter::ImportSetting(unsigned long n, const wxString& name,
                                  const wxString& value)
{
   // The table is static and filled once, so wxTRANSLATE only marks the texts for the catalogue
   // and the translation is looked up when a message is built.
   static const struct
   {
      const char *pine, *option, *message;
   } strings[] =
   {
      { "nntp-server", "NewsHost", wxTRANSLATE("Imported NNTP host setting from %s: %s.") },
      { "personal-name", "PersonalName",
        wxTRANSLATE("Imported personal name setting from %s: %s.") },
      { "reply-indent-string", "ReplyPrefix",
        wxTRANSLATE("Imported reply prefix setting from %s: %s.") },
      { "signature-file", "SignatureFile",
        wxTRANSLATE("Imported signature location from %s: %s.") },
      { "smtp-server", "MailHost", wxTRANSLATE("Imported SMTP server setting from %s: %s.") },
   };

   for ( const auto& s : strings )
   {
      if ( name == s.pine )
      {
         ImportWriteOption(s.option, value,
                           wxString::Format(wxGetTranslation(s.message), PINE, value));
         return;
      }
   }

   if ( name == "editor" )
   {
      // A value of "vi" is stored as "vi %s". In the message the text is passed as an argument, so
      // its "%s" isn't taken for a format.
      const wxString editor = value + " %s";
      ImportWriteOption("ExternalEditor", editor,
                        wxString::Format(_("Imported external editor setting from %s: %s."),
                                         PINE, editor));
      return;
   }

   const bool wrap = name == "composer-wrap-column";
   if ( !wrap && name != "mail-check-interval" )
      return;

   unsigned long number;
   // A value that can't be read as a number leaves the option as it was.
   if ( !ImportParseUnsigned(value, &number) )
   {
      wxLogDebug(".pinerc(%lu): non numeric %s value.", n, name);
      return;
   }
   if ( wrap )
   {
      const wxString message =
         wxString::Format(_("Imported wrap margin setting from %s: %lu."), PINE, number);
      // One PINE setting feeds two options. The first write gets an empty message and the second
      // the real one, so the user is told once, and only after the first has succeeded.
      if ( ImportWriteOption("WrapMargin", long(number), wxString()) )
         ImportWriteOption("ViewWrapMargin", long(number), message);
   }
   else
   {
      // both count seconds
      ImportWriteOption("PollIncomingDelay", long(number),
                        wxString::Format(_("Imported mail check interval setting from %s: %lu."),
                                         PINE, number));
   }
}

bool ZPineImporter::ImportSettingsFromFile(const wxString& path)
{
   std::vector<ImportLine> lines;
   if ( !ImportReadLines(path, &lines) )
   {
      wxLogError(_("Couldn't open %s configuration file '%s'."), PINE, path);
      return false;
   }

   // a line beginning with a space or tab continues the one before: a list
   // is read whole or not at all
   for ( size_t n = 0; n < lines.size(); n++ )
   {
      if ( lines[n].refusal )
      {
         wxLogDebug("%s(%lu): %s, skipping.", path, n + 1, lines[n].refusal);
         continue;
      }
      wxString line = lines[n].text;
      // Kept because the loop below moves n on: a message about the joined line should name the
      // line where it began.
      const unsigned long number = n + 1;
      bool refused = false;
      // The loop goes on after a refused line so that the rest of the list is used up with it and
      // isn't taken for new settings.
      while ( n + 1 < lines.size() && lines[n + 1].indented )
      {
         n++;
         if ( lines[n].refusal )
         {
            wxLogDebug("%s(%lu): %s, skipping.", path, n + 1, lines[n].refusal);
            refused = true;
         }
         // The indentation is dropped, so "a," followed by "   b" gives "a,b".
         line += wxString(lines[n].text).Trim(false);
      }
      if ( refused || line.empty() || line.StartsWith("#") )
         continue;

      wxString name, value;
      if ( !ImportSplitAssignment(line, &name, &value) )
      {
         wxLogDebug("%s(%lu): missing '=' sign.", path, number);
         continue;
      }
      // A name with nothing after the "=" is a setting left unset, and it must not overwrite an
      // option.
      if ( !value.empty() )
         ImportSetting(number, name, value);
   }
   return true;
}

// The user's file comes last so that its values replace the global ones. A global file that can't
// be read doesn't change the result, which is that of the user's file alone.
bool ZPineImporter::ImportSettings()
{
   for ( const wxString& global : GlobalFiles() )
   {
      if ( wxFileName::FileExists(global) )
         ImportSettingsFromFile(global);
   }
   return ImportSettingsFromFile(GetRcPath());
}

bool ZPineImporter::ImportFolders(ZFolder *parent, int flags)
{
   const wxString dirName = ImportHomeDir() + "/mail";
   wxArrayString files;
   {
      // A missing directory gives no wxWidgets error: the list stays empty and the import ends
      // below as a success with nothing to do. Subdirectories aren't listed.
      wxLogNull quiet;
      wxDir dir(dirName);
      wxString file;
      for ( bool ok = dir.IsOpened() && dir.GetFirst(&file, "*", wxDIR_FILES); ok;
            ok = dir.GetNext(&file) )
         files.push_back(file);
   }
   if ( files.empty() )
   {
      wxLogMessage(_("No local %s folders found."), PINE);
      return true;
   }
   std::sort(files.begin(), files.end());

   wxLogMessage(_("Starting importing local %s mail folders."), PINE);
   // The parent is used only when both bits of 6 are set in the flags; otherwise the folders are
   // made with a null parent.
   ZFolder *where = (flags & 6) == 6 ? parent : nullptr;
   unsigned count = 0;
   for ( const wxString& file : files )
   {
      const wxString path = dirName + "/" + file;
      if ( !ImportCheckFolderName(PINE, file) )
         continue;
      ZFolder *folder = CreateFolderTreeEntry(where, file, ZF_FILE, 0, path, false);
      // One folder that can't be made is logged and the rest are still tried. The reference is
      // given back at once, as nothing is made below these folders.
      if ( folder )
      {
         wxLogMessage(_("Imported folder '%s'."), path);
         count++;
         folder->DecRef();
      }
      else
      {
         wxLogError(_("Error importing folder '%s'."), path);
      }
   }

   // There were files but no folder came of them, either because their names were refused or
   // because creating them failed, and that counts as a failure.
   if ( !count )
   {
      wxLogError(_("Folder import failed."));
      return false;
   }
   ImportAnnounceFolders(where);
   wxLogMessage(wxPLURAL("Successfully imported %u %s folder.",
                         "Successfully imported %u %s folders.", count),
                count, PINE);
   return true;
}

bool ZPineImporter::ImportADB()
{
   // The reference obtained here is held until the import is over and released before the result
   // is looked at, so both outcomes give it back.
   AdbImporter *importer = AdbImporter::GetImporterByName("AdbPineImporter");
   if ( !importer )
   {
      wxLogError(_("%s address book import module not found."), PINE);
      return false;
   }

   // PINE's own file when the module names none
   wxString file = importer->GetDefaultFilename();
   if ( file.empty() )
      file = ImportHomeDir() + "/.addressbook";
   wxLogMessage(_("Starting importing %s address book '%s'..."), PINE, file);

   // a missing file is a failure, not an empty book
   const bool ok = wxFileName::FileExists(file) &&
                   AdbImportToNativeBook(file, "pine.adb", _("PINE Address Book"), importer);
   importer->DecRef();
   if ( !ok )
   {
      wxLogError(_("Failed to import %s address book."), PINE);
      return false;
   }
   wxLogMessage(_("Successfully imported %s address book."), PINE);
   return true;
}

} // anonymous namespace

ZModule *PineImporter_Create(int major, int minor, int release, ZInterface *zif,
                             int *errorCode)
{
   return ZPineImporter::Create(major, minor, release, zif, errorCode);
}

// Replaces the whole list, defaults included; an empty one leaves just the user's file to be read.
void PineImporter_SetGlobalFiles(const wxArrayString& files)
{
   GlobalFiles() = files;
}
