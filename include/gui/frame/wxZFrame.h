// The base of every top-level frame: the same creation with the geometry the
// user left, the menus from the menu table, the tool and status bar switches,
// the close protocol and the state saved under "/Frames/<name>".
#ifndef GUI_WXZFRAME_H
#define GUI_WXZFRAME_H

#include "gui/frame/ZFrameBase.h"

#include <wx/frame.h>

class Profile;
class PythonOptionChangeHandler;

class wxZFrame : public wxFrame, public ZFrameBase
{
public:
   /// Flags of SaveState().
   enum
   {
      Save_Frame = 1,      // the window is a frame
      Save_Bars = 2        // also whether it has tool and status bar
   };

   /// A frame with no stored geometry comes up at firstSize, when given, and
   /// a stored size is kept within the screen and no smaller than the defaults.
   wxZFrame(const wxString& name, wxWindow *parent = nullptr,
            const wxSize& firstSize = wxDefaultSize);
   ~wxZFrame() override;

   /// Creates the window at the stored place; refused when done before.
   bool Create(const wxString& name, wxWindow *parent,
               const wxSize& firstSize = wxDefaultSize);
   bool IsInitialised() const { return m_initialised; }

   /// The title, after the program's prefix.
   void SetTitle(const wxString& title) override;

   // the menus from the table; frames add those they need in their order
   void AddFileMenu() override;
   void AddEditMenu();
   void AddMessageMenu();
   void AddViewMenu();
   void AddLanguageMenu();
   void AddHelpMenu() override;

   bool ProcessModulesMenu(int id) override;
   bool Show(bool show = true) override { return wxFrame::Show(show); }

   /// Shows the frame, in full-screen mode if it was left so.
   void ShowInInitialState();
   /// The tool and status bar as the frame's state says, and their view entries.
   void InitToolAndStatusBars();

   /// Enables "R&un Python script..." when scripting can be used.
   void UpdateRunPyScriptMenu();

   /// The profile of what the frame shows, with a reference for the caller.
   virtual Profile *GetFolderProfile() const;
   /// The shared menu commands; true when handled.
   virtual bool OnMenuCommand(int id);
   virtual void MakeToolBar() = 0;
   virtual void MakeStatusBar() = 0;

   /// The print setup and page setup dialogs over the application's data.
   void OnPrintSetup();
   void OnPageSetup();

   /// Stores the window's state under "/Frames/<name>".
   static void SaveState(const wxString& name, wxWindow *window, int flags);
   static void SavePosition(const wxString& name, wxFrame *frame)
      { SaveState(name, frame, Save_Frame); }
   static void SavePosition(const wxString& name, wxWindow *dialog)
      { SaveState(name, dialog, 0); }
   /// The size of a frame that the user left at wanted on a screen of that size:
   /// no larger than the screen, no smaller than the default frame size.
   static wxSize FitFrameSize(const wxSize& wanted, const wxSize& screen);
   /// The size a main window first comes up with: two thirds of the screen.
   static wxSize FirstStartSize(const wxSize& screen);
   /// The same on the screen the frames open on.
   static wxSize FirstStartSize();

   /// The stored geometry (the defaults without); true when a position was stored.
   static bool RestorePosition(const wxString& name, int *x, int *y, int *w, int *h,
                               bool *iconised = nullptr, bool *maximised = nullptr);

private:
   void OnCommandEvent(wxCommandEvent& event);
   void OnCloseWindow(wxCloseEvent& event);

   // the parts of OnMenuCommand() that ask more than one question
   void OnIdentityCommand(int id);
   void OnSettingsFileCommand(bool exportSettings);
   void OnSetDefaultEncoding();

protected:
   /// The frame was let go by the close protocol and is being destroyed.
   virtual void OnClosing() { }

   /// A status bar that tells the accessibility layer what it shows.
   wxStatusBar *OnCreateStatusBar(int number, long style, wxWindowID id,
                                  const wxString& name) override;

private:
   PythonOptionChangeHandler *m_pythonHandler = nullptr;
   bool m_initialised = false;
};

#endif // GUI_WXZFRAME_H
