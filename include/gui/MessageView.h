// The preview of a folder view: shows one message of the view's folder.
#ifndef GUI_MESSAGEVIEW_H
#define GUI_MESSAGEVIEW_H

#include "mail/MailTypes.h"

class wxMenuBar;
class wxWindow;

class ASMailFolder;
class FolderView;
class Profile;

class MessageView
{
public:
   /// The preview inside the parent panel; the caller deletes it.
   static MessageView *Create(wxWindow *parent, FolderView *folderView = nullptr);
   virtual ~MessageView() { }

   /// Empties the viewer and forgets the message.
   virtual void Clear() = 0;
   /// Shows that message of the current folder; nothing when it is already
   /// shown; UID_ILLEGAL clears.
   virtual void ShowMessage(UIdType uid) = 0;
   /// The UID shown, UID_ILLEGAL when none.
   virtual UIdType GetUId() const = 0;
   /// nullptr forgets the folder.
   virtual void SetFolder(ASMailFolder *asmf) = 0;
   /// New reference: the folder's profile, else the application's.
   virtual Profile *GetProfile() const = 0;
   virtual wxWindow *GetWindow() const = 0;
   virtual void CreateViewMenu(wxMenuBar *bar) = 0;
   virtual bool DoMenuCommand(int id) = 0;
   virtual bool LineDown() = 0;
   virtual bool LineUp() = 0;
   virtual bool PageDown() = 0;
   virtual bool PageUp() = 0;
   virtual void Print() = 0;
   virtual void PrintPreview() = 0;

   /// How many messages the preview has shown; what the tests look at.
   virtual unsigned long GetShowCount() const = 0;
};

#endif // GUI_MESSAGEVIEW_H
