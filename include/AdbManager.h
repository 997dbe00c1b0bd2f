// The address book manager: one per process, shared by whoever uses address
// books. It opens books by name and keeps every book it opened until it goes.
#ifndef ADBMANAGER_H
#define ADBMANAGER_H

#include "ZObject.h"

#include <wx/string.h>

class AdbBook;
class AdbDataProvider;

class AdbManager : public ZObjectRC
{
public:
   /// The manager with a new reference; the first call creates it.
   static AdbManager *Get();
   /// Drops one reference taken by Get().
   static void Unget();
   /// Drops every reference to the manager, which closes (and writes) the books.
   static void ReleaseAll();

   /// The open book of that name, or the book the provider (or else the first
   /// provider that recognises or can create it) opens; a new reference, or
   /// none after logging the error.
   AdbBook *CreateBook(const wxString& name, AdbDataProvider *provider = nullptr,
                       wxString *providerName = nullptr);
   /// Opens the books configured in the address book editor's settings.
   void LoadAll();

   /// The open books, in the order they were opened (no new reference).
   size_t GetBookCount() const;
   AdbBook *GetBook(size_t n) const;

   /// Whether the book of that name is open (in the cache).
   bool IsOpen(const wxString& name) const;
   /// Takes the book out of the cache with its unwritten changes discarded:
   /// the last reference then closes it without writing it.
   void DropBook(AdbBook *book);

   /// Writes every open book; false when one of them could not be written.
   bool FlushAll();

protected:
   ~AdbManager() override;
};

/// Get() for a scope; the pointer may be none.
class AdbManagerHolder
{
public:
   AdbManagerHolder() : m_manager(AdbManager::Get()) { }
   ~AdbManagerHolder() { if ( m_manager ) AdbManager::Unget(); }
   AdbManager *operator->() const { return m_manager; }
   AdbManager *Get() const { return m_manager; }
   explicit operator bool() const { return m_manager != nullptr; }

private:
   AdbManager *m_manager;
   AdbManagerHolder(const AdbManagerHolder&) = delete;
   AdbManagerHolder& operator=(const AdbManagerHolder&) = delete;
};

/// Where relative book names live: the application's directory unless a
/// directory was set here (tests); an empty text goes back to the default.
void AdbSetUserDirectory(const wxString& dir);
wxString AdbGetUserDirectory();

#endif // ADBMANAGER_H
