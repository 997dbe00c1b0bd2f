// What the folders use of the filters: the compiled rule of a configured
// folder and its application to new or chosen messages. The filters module
// provides the rules; until one is installed no folder has any.
#ifndef FILTERRULE_H
#define FILTERRULE_H

#include "ZModule.h"
#include "ZObject.h"
#include "mail/MailTypes.h"

#include <wx/string.h>

#include <vector>

class MailFolder;
class ZFolder;

class FilterRule : public ZObjectRC
{
public:
   /// Result bits of Apply().
   enum
   {
      Expunge = 0x0001,       // a rule asked for an expunge and the actions ran
      ActionsDone = 0x0002,   // the actions ran and messages were deleted
      Error = 0xf000          // any of these: the rules failed
   };

   /// Whether a result of Apply() (or of the folders' ApplyFilterRules) is a
   /// failure: any error bit counts, also beside actions done.
   static bool Failed(int rc) { return (rc & Error) != 0; }

   /// Applies the rules to the messages (UIDs) of the opened folder, removing
   /// from the array those the rules moved away or deleted.
   virtual int Apply(MailFolder *mf, UIdArray& uids) = 0;
};

// the older names of the result bits
enum
{
   FilterRule_Expunge = FilterRule::Expunge,
   FilterRule_Deleted = FilterRule::ActionsDone,
   FilterRule_Error = FilterRule::Error
};

/// The messages the rules copy to one folder: their indices into the UID
/// array, in index order.
struct FilterCopyGroup
{
   wxString destination;
   std::vector<size_t> members;
};

/// The copies of the marked messages (copy[i]) grouped by exact destination
/// name (destinations[i]), the groups in the order their first member comes.
/// Both vectors have one entry per message.
std::vector<FilterCopyGroup> GroupFilterCopies(const std::vector<wxString>& destinations,
                                               const std::vector<bool>& copy);

/// Takes the marked entries (remove[i]) out of the array in one pass, keeping
/// the order of the others.
void CompactUIdArray(UIdArray& uids, const std::vector<bool>& remove);

/// The compiled rule of the folder's filter list with one reference for the
/// caller, or null when it has none.
FilterRule *GetFilterForFolder(const ZFolder *folder);
/// Forgets the compiled rule cached for the folder.
void InvalidateFilterForFolder(const ZFolder *folder);

/// What the filters module installs.
class FilterProvider
{
public:
   virtual ~FilterProvider() { }
   virtual FilterRule *GetFilterForFolder(const ZFolder *folder) = 0;
   virtual void InvalidateFilterForFolder(const ZFolder *folder) = 0;
};

/// Installs the provider (not owned), returning the previous one.
FilterProvider *FilterProvider_Set(FilterProvider *provider);

/// The module of interface "Filters": compiles filter programs.
class ZModule_Filters : public ZModule
{
public:
   explicit ZModule_Filters(ZInterface *zif) : ZModule(zif) { }

   /// The compiled program with one reference for the caller, or null after
   /// its errors were shown.
   virtual FilterRule *GetFilter(const wxString& program) = 0;
};

#endif // FILTERRULE_H
