// The address book editor's tree: one element per item (the root of all books,
// a book, a group or an entry), made lazily when a node is first expanded,
// searched or copied, and the tree control that shows them.
#ifndef GUI_ADB_ADBTREE_H
#define GUI_ADB_ADBTREE_H

#include "adb/AdbEditorState.h"

#include <wx/arrstr.h>
#include <wx/treectrl.h>

#include <vector>

class AdbBook;
class AdbDataProvider;
class AdbEntry;
class AdbEntryGroup;
class AdbTreeNode;
class wxAdbEditFrame;
class wxImageList;
class wxMenu;

class AdbTreeElement : public wxTreeItemData
{
public:
   enum { Flag_Clipboard = 128 };

   /// Appends itself to the parent's children.
   AdbTreeElement(int kind, const wxString& name, AdbTreeNode *parent, bool clipboard);
   ~AdbTreeElement() override;

   int GetKind() const { return m_flags & 0x0f; }
   bool IsEntry() const { return GetKind() == AdbTree_Entry; }
   bool IsGroup() const { return GetKind() >= AdbTree_Group; }
   bool IsBook() const { return GetKind() == AdbTree_Book; }
   bool IsRoot() const { return GetKind() == AdbTree_Root; }
   bool IsOnClipboard() const { return (m_flags & Flag_Clipboard) != 0; }

   const wxString& GetName() const { return m_name; }
   AdbTreeNode *GetParent() const { return m_parent; }

   /// "/" for the root, "/" and the book's name for a book, else the parent's
   /// path, "/" and the name.
   wxString GetFullName() const;

   /// Inserts the element's item under its parent's item.
   void TreeInsert(wxTreeCtrl& tree);

   /// Copies the other element's contents into this one (out of the tree to
   /// the clipboard, or from the clipboard into the tree); false on failure.
   virtual bool CopyData(const AdbTreeElement& other) = 0;

protected:
   friend class AdbTreeNode;

   wxString m_name;
   AdbTreeNode *m_parent;
   unsigned char m_flags;
};

class AdbTreeEntry : public AdbTreeElement
{
public:
   AdbTreeEntry(const wxString& name, AdbTreeNode *parent, bool clipboard = false)
      : AdbTreeElement(AdbTree_Entry, name, parent, clipboard) { }

   /// The model's entry, a new reference; none when it cannot be read.
   AdbEntry *GetEntry() const;

   bool CopyData(const AdbTreeElement& other) override;

private:
   // the fields (and the additional addresses) of a clipboard copy
   std::vector<wxString> m_data, m_emails;
};

class AdbTreeNode : public AdbTreeElement
{
public:
   AdbTreeNode(const wxString& name, AdbTreeNode *parent, bool clipboard = false,
               int kind = AdbTree_Group)
      : AdbTreeElement(kind, name, parent, clipboard) { }
   ~AdbTreeNode() override;

   /// The loaded child of that name (compared exactly), or none.
   virtual AdbTreeElement *FindChild(const wxString& name) const;
   /// Reads the children from the model unless they were; true when it did.
   virtual bool LoadChildren();

   /// The model's group, obtained once (no new reference); none on failure.
   AdbEntryGroup *AdbGroup();
   /// The book the node belongs to (no new reference).
   AdbBook *GetBook() const;

   const std::vector<AdbTreeElement *>& GetChildren() const { return m_children; }
   bool WasExpanded() const { return m_wasExpanded; }

   /// Loads and inserts the children; true when there is at least one.
   bool ExpandFirstTime(wxTreeCtrl& tree);
   /// A new child in the model and here, or none after the error.
   AdbTreeElement *CreateChild(const wxString& name, bool group);
   /// Removes the child from the children and from the model.
   void DeleteChild(AdbTreeElement *child);
   /// Loads the whole subtree.
   void LoadAllChildren();
   /// Adds the children that the model gained behind the tree's back, shown
   /// at once when the node is expanded.
   void Refresh(wxTreeCtrl& tree);
   /// Deletes the children that have no tree item.
   void UnloadChildren();
   /// "in group '...'" or "at the root level of the addressbook '...'".
   wxString DescribeLocation() const;

   bool CopyData(const AdbTreeElement& other) override;

protected:
   friend class AdbTreeElement;
   void Forget(AdbTreeElement *child);
   /// Deletes the children left (those without a tree item).
   void DeleteChildren();

   std::vector<AdbTreeElement *> m_children;
   AdbEntryGroup *m_group = nullptr;
   wxTreeItemId m_lastGroupItem;
   bool m_wasExpanded = false;
};

class AdbTreeBook : public AdbTreeNode
{
public:
   /// Opens the book through the manager, which may fill in the provider name.
   AdbTreeBook(AdbTreeNode *root, const wxString& name, AdbDataProvider *provider,
               wxString& providerName);
   ~AdbTreeBook() override;

   AdbBook *GetAdbBook() const { return m_book; }
   bool IsOk() const { return m_book != nullptr; }

private:
   AdbBook *m_book = nullptr;
};

class AdbTreeRoot : public AdbTreeNode
{
public:
   /// Refers to the editor's book and provider lists.
   AdbTreeRoot(wxArrayString& books, wxArrayString& providers);
   ~AdbTreeRoot() override;

   /// A book by its name, regardless of case.
   AdbTreeElement *FindChild(const wxString& name) const override;
   bool LoadChildren() override;

   /// Opens a book, as a new child (a book that cannot be opened is dropped).
   AdbTreeBook *AddBook(const wxString& name, wxString& providerName);

private:
   wxArrayString& m_books;
   wxArrayString& m_providers;
};

/// The pictures of the icon manager's names at that size (the caller owns it).
wxImageList *AdbMakeImageList(const char *const *names, size_t count, int size);

/// The tree control of the editor window.
class wxAdbTree : public wxTreeCtrl
{
public:
   wxAdbTree(wxAdbEditFrame *frame, wxWindow *parent, wxWindowID id);
   ~wxAdbTree() override;

   AdbTreeElement *GetElement(const wxTreeItemId& item) const
      { return item.IsOk() ? static_cast<AdbTreeElement *>(GetItemData(item)) : nullptr; }

private:
   void OnChar(wxKeyEvent& event);
   void OnRightDown(wxMouseEvent& event);

   wxAdbEditFrame *m_frame;
   wxMenu *m_menu = nullptr;
};

#endif // GUI_ADB_ADBTREE_H
