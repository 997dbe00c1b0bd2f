// Where dragged messages go: each window that takes dropped messages names the
// folder under the drop point through one of these.
#ifndef GUI_MESSAGESDROPWHERE_H
#define GUI_MESSAGESDROPWHERE_H

#include <wx/defs.h>

class ZFolder;
class wxFolderView;

class ZMessagesDropWhere
{
public:
   virtual ~ZMessagesDropWhere() { }

   /// The folder under that point of the target window, a new reference, or
   /// nullptr.
   virtual ZFolder *GetFolder(wxCoord x, wxCoord y) const = 0;
   /// After a successful drop.
   virtual void Refresh() { }
};

/// Messages dropped on a folder view's list go into the folder it shows,
/// wherever they land.
class FolderViewMessagesDropWhere : public ZMessagesDropWhere
{
public:
   explicit FolderViewMessagesDropWhere(wxFolderView *view) : m_view(view) { }

   ZFolder *GetFolder(wxCoord x, wxCoord y) const override;
   void Refresh() override;

private:
   wxFolderView *m_view;
};

#endif // GUI_MESSAGESDROPWHERE_H
