// The progress window of long folder operations. The core creates it; the
// windowed part of the program installs the factory that shows it. Without a
// factory nothing is shown and Update() always lets the operation go on.
#ifndef ZPROGRESS_H
#define ZPROGRESS_H

#include <wx/string.h>

class wxWindow;

/// Style bits of ZProgressDialog.
enum
{
   ZProgress_CanAbort = 1,    // a Cancel button
   ZProgress_AppModal = 2     // modal for the application
};

/// What a shown progress window does; made by the installed factory.
class ZProgressImpl
{
public:
   virtual ~ZProgressImpl() { }
   /// False once the user pressed Cancel; an empty message keeps the shown one.
   virtual bool Update(int value, const wxString& message) = 0;
};

typedef ZProgressImpl *(*ZProgressFactory)(const wxString& title, const wxString& message,
                                           int maximum, wxWindow *parent, int style);

/// Installs the factory, returning the previous one.
ZProgressFactory ZProgress_SetFactory(ZProgressFactory factory);

/// What keeps the windows painted while the thread reads from a server or works
/// without a progress window shown (yet); the windowed part installs it, input
/// waits meanwhile. Returns the previous one.
typedef void (*ZProgressTurner)();
ZProgressTurner ZProgress_SetTurner(ZProgressTurner turner);
/// Runs the turner, when one is installed and it did not run a moment ago.
void ZProgress_KeepTurning();

/// The window itself: its title is the product name, " : " and the title.
/// While it exists the application is in a critical section. Deleting it
/// closes it.
class ZProgressDialog
{
public:
   ZProgressDialog(const wxString& title, const wxString& message, int maximum,
                   wxWindow *parent = nullptr, int style = 0);
   ~ZProgressDialog();

   /// False once the user pressed Cancel.
   bool Update(int value, const wxString& message = wxString());

private:
   ZProgressImpl *m_impl;

   ZProgressDialog(const ZProgressDialog&) = delete;
   ZProgressDialog& operator=(const ZProgressDialog&) = delete;
};

#endif // ZPROGRESS_H
