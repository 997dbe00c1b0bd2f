// The importer of XFMail: the settings of ".xfmailrc", the rules of ".xfmrules"
// and the folders of ".xfmfolders" in "$HOME/.xfmail".
#include "modules/import/XFMailImporter.h"

#include "Address.h"
#include "ZFilter.h"
#include "ZFolder.h"
#include "ZImporter.h"
#include "modules/import/ImportFiles.h"
#include "SafeName.h"
#include "strutil.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{

const char *TRACE_XFMAIL = "importxfmail";
const char *XFMAIL = "XFMail";

// a text the filter language can't hold as it is
bool HasControlChars(const wxString& text)
{
   for ( wxUniChar c : text )
   {
      if ( c.GetValue() < 0x20 || c.GetValue() == 0x7f )
         return true;
   }
   return false;
}

class ZXFMailImporter : public ZImporter
{
public:
   explicit ZXFMailImporter(ZInterface *zif) : ZImporter(zif) { }

   bool Applies() const override { return wxFileName::DirExists(GetDir()); }
   // no importer of its address books exists, so they are not offered
   int GetFeatures() const override
      { return ImportFeature_Folders | ImportFeature_Settings | ImportFeature_Filters; }
   bool ImportADB() override;
   bool ImportFolders(ZFolder *parent, int flags) override;
   bool ImportSettings() override;
   bool ImportFilters() override;

   ZIMPORTER_DECLARE();

private:
   static wxString GetDir() { return ImportHomeDir() + "/.xfmail/"; }

   // the lines of the file that can be read, with their numbers; refused ones
   // are traced
   static bool ReadLines(const wxString& path,
                         std::vector<std::pair<unsigned long, wxString>> *lines);
   // the "name=value" lines of .xfmailrc: false when it can't be read
   bool ReadRc(bool mailDirOnly);
   void ImportSetting(const wxString& name, const wxString& value);
   bool ImportRule(const wxString& path, unsigned long n, const wxArrayString& tokens,
                   const wxString& expression);

   wxString m_mailDir;
};

ZIMPORTER_DEFINE(ZXFMailImporter, "ZXFMailImporter", "XFMail", "Import settings from XFMail");

bool ZXFMailImporter::ReadLines(const wxString& path,
                                std::vector<std::pair<unsigned long, wxString>> *lines)
{
   std::vector<ImportLine> all;
   if ( !ImportReadLines(path, &all) )
      return false;
   for ( size_t n = 0; n < all.size(); n++ )
   {
      if ( all[n].refusal )
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): %s, skipping.", path, n + 1, all[n].refusal);
      else
         lines->emplace_back(n + 1, all[n].text);
   }
   return true;
}

// ----------------------------------------------------------------------------
// settings
// ----------------------------------------------------------------------------

bool ZXFMailImporter::ReadRc(bool mailDirOnly)
{
   const wxString path = GetDir() + ".xfmailrc";
   std::vector<std::pair<unsigned long, wxString>> lines;
   if ( !ReadLines(path, &lines) )
   {
      if ( !mailDirOnly )
         wxLogError(_("Failed to open %s configuration file '%s'."), XFMAIL, path);
      return false;
   }

   for ( const auto& line : lines )
   {
      wxString name, value;
      if ( !ImportSplitAssignment(line.second, &name, &value) )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): missing '=' sign.", path, line.first);
         continue;
      }
      if ( value.empty() )
         continue;
      if ( name == "maildir" )
         m_mailDir = value;
      else if ( !mailDirOnly )
         ImportSetting(name, value);
   }
   return true;
}

void ZXFMailImporter::ImportSetting(const wxString& name, const wxString& value)
{
   if ( name == "nntphost" )
   {
      ImportWriteOption("NewsHost", value,
                        wxString::Format(_("Imported NNTP host setting from %s: %s."),
                                         XFMAIL, value));
   }
   else if ( name == "replyexand" )
   {
      ImportWriteOption("ReturnAddress", value,
                        wxString::Format(_("Imported return address setting from %s: %s."),
                                         XFMAIL, value));
   }
   else if ( name == "from" )
   {
      AddressList *list = AddressList::Create(value, wxString());
      const Address *first = list ? list->GetFirst() : nullptr;
      const wxString personal = first ? first->GetName() : wxString();
      SafeDecRef(list);
      if ( !personal.empty() )
      {
         ImportWriteOption("PersonalName", personal,
                           wxString::Format(_("Imported name setting from %s: %s."),
                                            XFMAIL, personal));
      }
   }
}

bool ZXFMailImporter::ImportSettings()
{
   return ReadRc(false);
}

// ----------------------------------------------------------------------------
// filter rules
// ----------------------------------------------------------------------------

bool ZXFMailImporter::ImportRule(const wxString& path, unsigned long n,
                                 const wxArrayString& tokens, const wxString& expression)
{
   static const char *headers[] =
      { "Subject", "Header", "From", "Body", "Message", "To", "Sender", "Recipients" };
   int target = -1;
   for ( size_t h = 0; h < WXSIZEOF(headers); h++ )
   {
      if ( tokens[4] == headers[h] )
         target = int(h);
   }
   if ( target == -1 )
   {
      wxLogTrace(TRACE_XFMAIL, "%s(%lu): unrecognized rule header '%s', skipping.",
                 path, n, tokens[4]);
      return false;
   }

   unsigned long type = 0;
   ImportParseUnsigned(tokens[1], &type);
   int action = OAC_T_Unset;
   if ( type == 1 )
      action = OAC_T_Delete;
   else if ( type == 2 )
      action = OAC_T_MoveTo;
   else if ( type >= 3 && type <= 6 )
   {
      wxLogMessage(_("Unsupported XFMail rule type, skipping."));
      return false;
   }

   const wxString& name = tokens[0];
   const wxString& folder = tokens[3];
   wxString why;
   if ( !FilterNameIsValid(name) )
      why = _("the name can't be a filter's");
   else if ( HasControlChars(expression) )
      why = _("its expression holds control characters");
   else if ( action == OAC_T_MoveTo && !strutil_isSafeRelativeName(folder, &why) )
      why = wxString::Format(_("its folder '%s' is refused: %s"), folder, why);
   if ( !why.empty() )
   {
      wxLogWarning(_("%s filter rule '%s' not imported: %s."), XFMAIL, name, why);
      return false;
   }

   ZFilter *filter = ZFilter::Create(name);
   if ( !filter )
      return false;

   ZFDialogSettings *settings = ZFDialogSettings::Create();
   settings->AddTest(-1, false, ORC_T_MatchRegExI, target, expression);
   settings->SetAction(action, action == OAC_T_MoveTo ? folder : wxString());
   ZFilterDesc desc;
   desc.SetName(name);

   // the settings text can't hold a backslash before a quote or at the end of
   // an argument: such a rule is stored as its program
   ZFDialogSettings *back = ZFDialogSettings::Create();
   const bool holds = back->ReadSettings(settings->WriteSettings()) && *back == *settings;
   back->DecRef();
   if ( holds )
      desc.SetSettings(settings);
   else
   {
      desc.SetProgram(settings->WriteRule());
      settings->DecRef();
   }
   const bool ok = filter->Set(desc);
   filter->DecRef();
   if ( !ok )
   {
      wxLogError(_("Failed to store the %s filter rule '%s'."), XFMAIL, name);
      return false;
   }

   wxLogVerbose(_("Imported %s filter rule '%s'."), XFMAIL, name);
   return true;
}

bool ZXFMailImporter::ImportFilters()
{
   const wxString path = GetDir() + ".xfmrules";
   std::vector<std::pair<unsigned long, wxString>> lines;
   if ( !ReadLines(path, &lines) )
   {
      wxLogError(_("Failed to open %s filter rules file."), XFMAIL);
      return false;
   }

   unsigned count = 0;
   for ( size_t i = 0; i < lines.size(); i++ )
   {
      const unsigned long n = lines[i].first;
      const wxString& line = lines[i].second;
      if ( !line.StartsWith("@") )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): rule line doesn't start with '@', skipping.",
                    path, n);
         continue;
      }

      const wxArrayString tokens = wxSplit(line.substr(1), ' ', '\0');
      wxArrayString words;
      for ( const wxString& t : tokens )
      {
         if ( !t.empty() )
            words.push_back(t);
      }
      if ( words.size() != 5 )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): rule line doesn't contain exactly 5 tokens, skipping.",
                    path, n);
         continue;
      }
      unsigned long number;
      if ( !ImportParseUnsigned(words[1], &number) || !ImportParseUnsigned(words[2], &number) )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): non numeric rule action or flags, skipping.",
                    path, n);
         continue;
      }

      // the expression is the very next line of the file: a refused line
      // takes the rule with it
      if ( i + 1 >= lines.size() || lines[i + 1].first != n + 1 )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): rule without an expression, skipping.", path, n);
         continue;
      }
      const wxString expression = lines[++i].second;
      if ( ImportRule(path, n, words, expression) )
         count++;
   }

   if ( !count )
   {
      wxLogMessage(_("No filters were imported."));
      return false;
   }
   wxLogMessage(wxPLURAL("Successfully imported %u filter.",
                         "Successfully imported %u filters.", count),
                count);
   return true;
}

// ----------------------------------------------------------------------------
// address books
// ----------------------------------------------------------------------------

bool ZXFMailImporter::ImportADB()
{
   // the address book import modules don't know XFMail's format
   wxLogError(_("%s address book import module not found."), XFMAIL);
   return false;
}

// ----------------------------------------------------------------------------
// folders
// ----------------------------------------------------------------------------

bool ZXFMailImporter::ImportFolders(ZFolder *parent, int flags)
{
   const wxString path = GetDir() + ".xfmfolders";
   std::vector<std::pair<unsigned long, wxString>> lines;
   if ( !ReadLines(path, &lines) )
   {
      wxLogError(_("Failed to open %s folders file"), XFMAIL);
      return false;
   }

   ReadRc(true);
   if ( m_mailDir.empty() )
      m_mailDir = ImportHomeDir() + "/Mail";
   if ( !m_mailDir.EndsWith("/") )
      m_mailDir += '/';

   static const char *systemNames[] =
      { "inbox", "outbox", "trash", "sent_mail", "draft", "template" };

   unsigned count = 0;
   bool failed = false;
   for ( const auto& entry : lines )
   {
      const unsigned long n = entry.first;
      const wxString& line = entry.second;
      if ( line.length() < 3 || !line.StartsWith("@ ") )
         continue;

      const size_t end = line.find(' ', 2);
      const wxString name = line.substr(2, end == wxString::npos ? wxString::npos : end - 2);
      if ( name.empty() )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): empty folder name, skipping.", path, n);
         continue;
      }

      wxString treeName, folderPath;
      if ( name.StartsWith(m_mailDir, &treeName) )
         folderPath = name;
      else if ( name.StartsWith("/") )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): folder '%s' assumed to be a spool, skipping.",
                    path, n, name);
         continue;
      }
      else
      {
         treeName = name;
         folderPath = m_mailDir + name;
      }

      // the type, one character and the flags, each a run of digits
      size_t pos = end == wxString::npos ? line.length() : end + 1;
      auto digits = [&line, &pos]()
      {
         const size_t from = pos;
         while ( pos < line.length() && line[pos] >= '0' && line[pos] <= '9' )
            pos++;
         return line.substr(from, pos - from);
      };
      const wxString typeText = digits();
      unsigned long type = 0;
      if ( !ImportParseUnsigned(typeText, &type) || (type != 1 && type != 8) )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): unrecognized folder type %s, skipping.",
                    path, n, typeText);
         continue;
      }
      if ( pos < line.length() )
         pos++;
      const wxString flagsText = digits();
      unsigned long xfFlags = 0;
      if ( !ImportParseUnsigned(flagsText, &xfFlags) )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): not numeric folder flags %s, skipping.",
                    path, n, flagsText);
         continue;
      }

      if ( !ImportCheckFolderName(XFMAIL, treeName) )
         continue;

      bool system = (xfFlags & 1) != 0;
      for ( const char *s : systemNames )
      {
         if ( treeName == s )
            system = true;
      }

      bool underParent;
      if ( system )
      {
         wxLogTrace(TRACE_XFMAIL, "%s(%lu): folder %s is a system folder.", path, n, treeName);
         if ( !(flags & ImportFolders_System) )
         {
            wxLogTrace(TRACE_XFMAIL, "Skipping XFMail system folder.");
            continue;
         }
         underParent = (flags & 3) == 3;
      }
      else
      {
         underParent = (flags & 6) == 6;
      }

      ZFolder *folder = CreateFolderTreeEntry(underParent ? parent : nullptr, treeName,
                                              type == 1 ? ZF_MH : ZF_FILE, 0, folderPath,
                                              false);
      if ( folder )
      {
         wxLogMessage(_("Imported folder '%s'."), treeName);
         count++;
         folder->DecRef();
      }
      else
      {
         wxLogError(_("Error importing folder '%s'."), treeName);
         failed = true;
      }
   }

   if ( count )
   {
      ImportAnnounceFolders((flags & 6) && parent ? parent : nullptr);
      wxLogMessage(wxPLURAL("Successfully imported %u %s folder.",
                            "Successfully imported %u %s folders.", count),
                   count, XFMAIL);
      return true;
   }
   if ( failed )
   {
      wxLogError(_("%s folder import from '%s' failed."), XFMAIL,
                 m_mailDir.substr(0, m_mailDir.length() - 1));
      return false;
   }
   wxLogMessage(_("No %s folders to import were found."), XFMAIL);
   return true;
}

} // anonymous namespace

ZModule *XFMailImporter_Create(int major, int minor, int release, ZInterface *zif,
                               int *errorCode)
{
   return ZXFMailImporter::Create(major, minor, release, zif, errorCode);
}
