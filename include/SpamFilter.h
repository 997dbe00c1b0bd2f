// The spam filters: every module of interface "SpamFilter" makes one filter;
// they are kept in one list in order of priority and asked in turn.
#ifndef SPAMFILTER_H
#define SPAMFILTER_H

#include "ZModule.h"
#include "ZObject.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class Message;
class Profile;
class SpamOptionsPage;
class wxBookCtrlBase;
class wxWindow;

class SpamFilter : public ZObjectRC
{
public:
   /// Whether the message is spam for the filters the parameters name (all the
   /// enabled ones when empty); the reason goes to *result when given.
   static bool CheckIfSpam(const Message& msg, const wxString& params,
                           wxString *result = nullptr);
   /// Tells every enabled filter that the message was classified wrongly.
   static void Reclassify(const Message& msg, bool isSpam);
   /// Shows the options of the filters that have any; true after OK.
   static bool Configure(Profile *profile, wxWindow *parent = nullptr);
   /// Lets the user choose and order the filters of an "isspam" test; true
   /// when *params changed.
   static bool EditParameters(wxWindow *parent, wxString *params);

   /// Loads every spam filter module once; the other operations call it.
   static void DoLoadAll();
   /// Releases the filters; the next operation loads them again.
   static void UnloadAll();

   /// The filters in the order they are asked (tests and the options dialog).
   static SpamFilter *GetFirst() { return ms_first; }
   SpamFilter *GetNext() const { return m_next; }

   // what each filter does
   virtual void DoReclassify(Profile *profile, const Message& msg, bool isSpam) = 0;
   virtual void DoTrain(Profile *profile, const Message& msg, bool isSpam) = 0;
   /// 1 spam, -1 certainly not spam, 0 no opinion.
   virtual int DoCheckIfSpam(Profile *profile, const Message& msg,
                             const wxString& param, wxString *result) = 0;
   /// The icon of the options page; null: nothing to configure.
   virtual const char *GetOptionPageIconName() const { return nullptr; }
   /// The filter's page, added to the book of the options dialog; null: none.
   virtual SpamOptionsPage *CreateOptionPage(wxBookCtrlBase *, Profile *) const
      { return nullptr; }
   /// Shown to the user.
   virtual wxString GetLongName() const = 0;
   /// Used in parameter strings and in "UseSpamFilter_<name>".
   virtual const char *GetName() const = 0;
   virtual int GetPriority() const = 0;

protected:
   SpamFilter() : m_next(nullptr) { }

private:
   static void LoadIfNeeded();

   SpamFilter *m_next;

   static SpamFilter *ms_first;
   static bool ms_loaded;
};

/// The module of a spam filter.
class SpamFilterFactory : public ZModule
{
public:
   explicit SpamFilterFactory(ZInterface *zif) : ZModule(zif) { }

   /// A new filter with one reference for the caller.
   virtual SpamFilter *Create() const = 0;
};

/// The per-filter switch "UseSpamFilter_<name>", on by default.
bool IsSpamFilterEnabled(Profile *profile, const wxString& name);
void SetSpamFilterEnabled(Profile *profile, const wxString& name, bool enable);

/// A parameter string split into filter names and their parameters (the part
/// after the first "=", empty without one); *anyWithValue tells whether an
/// item had a "=". An old list of header tests (with ":" but no ";") reads as
/// "headers=<it>;dspam"; emptyMeansDefault reads the empty string as
/// "headers;dspam".
void SpamFilter_ParseParams(const wxString& params, wxArrayString *names,
                            wxArrayString *values, bool emptyMeansDefault,
                            bool *anyWithValue = nullptr);

/// Makes the options page of one of the program's own filters in the book; the
/// window library installs it. Without one the filters make no page.
typedef SpamOptionsPage *(*SpamOptionPageMaker)(const SpamFilter *filter,
                                                wxBookCtrlBase *book, Profile *profile);
/// Installs the maker, returning the previous one.
SpamOptionPageMaker SpamFilter_SetPageMaker(SpamOptionPageMaker maker);
/// The page the installed maker makes for the filter, or null.
SpamOptionsPage *SpamFilter_MakePage(const SpamFilter *filter, wxBookCtrlBase *book,
                                     Profile *profile);

/// The dialogs of the spam filters, which the window library provides; tests
/// install a scripted stand-in. Without any, nothing is shown and both answer
/// as cancelled.
class SpamFilterUI
{
public:
   virtual ~SpamFilterUI() { }

   /// The options dialog over the filters that have a page; true after OK.
   virtual bool ShowOptions(Profile *profile, wxWindow *parent) = 0;
   /// A reorderable check list: the choices and their marks (non-zero:
   /// marked) come back in the order the user left them; false when cancelled.
   virtual bool GetSelectionsInOrder(const wxString& message, const wxString& caption,
                                     wxArrayString *choices, wxArrayInt *marks,
                                     const wxString& configName, wxWindow *parent) = 0;
};

/// Installs the dialogs (not owned), returning the previous ones.
SpamFilterUI *SpamFilterUI_Set(SpamFilterUI *ui);

#endif // SPAMFILTER_H
