// What the migration tests share: two dovecots, A as the source (maildirs
// nested with "/") and B as a destination (Maildir++ with "."), the tree the
// source holds below "Archive", and what doveadm says of a mailbox.
#ifndef ZMTEST_MIGRATETEST_H
#define ZMTEST_MIGRATETEST_H

#include "Fixtures.h"
#include "TestSupport.h"

#include "modules/migrate/Migrate.h"

#include "Profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace migtest
{

/// The source tree below "Archive": name and message count.
struct TreeFolder
{
   const char *name;
   size_t messages;
};
extern const std::vector<TreeFolder> TREE;   // without "big"
extern const size_t BIG_COUNT;

/// The messages of a folder as "flags\ntext" (flags sorted, \Recent left out),
/// in UID order, as doveadm reads them.
std::vector<std::string> Messages(zmtest::Dovecot& dc, const std::string& user,
                                  const std::string& mailbox);
/// The mailbox's message count as dovecot counts it, -1 when it does not exist.
long Count(zmtest::Dovecot& dc, const std::string& user, const std::string& mailbox);

/// The shared servers, started on first use: A the source, B a destination.
zmtest::Dovecot& ServerA();
zmtest::Dovecot& ServerB();
/// A new user on both with the tree seeded on A below "Archive" (big too when
/// asked); the password is "pw of " and the name.
std::string SeedTreeUser(const std::string& base, bool withBig);

/// A progress that goes on, calling the hook (when given) at each message.
class HookProgress : public MigrationProgress
{
public:
   std::function<void(const wxString& folder, int message)> onMessage;

   bool UpdateFolderProgress(int, int, const wxString& fullName) override
      { m_folder = fullName; return true; }
   bool UpdateMessageProgress(int current, int) override
   {
      if ( onMessage )
         onMessage(m_folder, current);
      return !stop;
   }

   bool stop = false;

private:
   wxString m_folder;
};

class MigrateTest : public ::testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   static zmtest::Dovecot& A() { return ServerA(); }
   static zmtest::Dovecot& B() { return ServerB(); }
   std::string SeedUser(const std::string& base, bool withBig)
      { return SeedTreeUser(base, withBig); }

   /// Settings with A's user as the source below "Archive".
   MigrationSettings SourceSettings(const std::string& user) const;
   /// The destination: B, below the root, as the same user.
   static void ToServerB(MigrationSettings& s, const std::string& user, const std::string& root);
   /// Lists, failing the test when that does not work.
   void List(MigrationSettings& s);
   /// A's user below "Archive", listed, to B below the root.
   MigrationSettings ListedToB(const std::string& user, const std::string& root);

   zmtest::TrustedTestCA m_trust;
   zmtest::ScratchDir m_dir{"migrate"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
};

} // namespace migtest

#endif // ZMTEST_MIGRATETEST_H
