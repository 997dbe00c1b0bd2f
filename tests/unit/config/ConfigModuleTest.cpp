// A further source type supplied by a module of interface "ConfigSource".
#include "AllConfigSources.h"
#include "ConfigSource.h"

#include "ConfigTestUtil.h"

using namespace zmtest;

namespace
{

/// Type "redirect": a file source whose file name is kept in the entry "Target".
class RedirectFactory : public ConfigSourceFactory
{
public:
   const char *GetType() const override { return "redirect"; }

   // Returns nullptr when the group at path has no "Target". Otherwise the entry's text becomes
   // the file name and the group path is passed on as the name; the test below sees "/Configs/Far"
   // come out as "Far".
   ConfigSource *Create(const ConfigSource& config, const wxString& path) override
   {
      wxString target;
      if ( !config.Read(path + "/Target", &target) )
         return nullptr;
      return ConfigSourceLocal::CreateFile(target, path);
   }

   // The inverse of Create(): both must use the same "Target" entry, or a description that was
   // written could not be opened again.
   bool WriteSpec(ConfigSource& config, const wxString& path,
                  const wxString& spec) override
   {
      return config.Write(path + "/Target", spec);
   }
};

class RedirectModule : public ConfigSourceModule
{
public:
   explicit RedirectModule(ZInterface *zif) : ConfigSourceModule(zif) { }
   ConfigSourceFactory *GetFactory() override { return new RedirectFactory; }

   ZMODULE_DECLARE();
};

} // anonymous namespace

ZMODULE_IMPLEMENT(RedirectModule, "RedirectConfig", "ConfigSource",
                  "Configuration files named indirectly", "");

TEST(ConfigModuleTest, FactoriesComeFromTheModules)
{
   ConfigSourceFactory::Cookie cookie;
   std::vector<std::string> types;
   // Every factory the enumeration hands out carries a reference, so each round releases its own
   // before moving on.
   for ( ConfigSourceFactory *f = ConfigSourceFactory::FindFirst(cookie); f;
         f = ConfigSourceFactory::FindNext(cookie) )
   {
      types.push_back(f->GetType());
      f->DecRef();
   }
   // The exact list is compared, so another module of this interface linked into the test program
   // would have to be added here.
   EXPECT_EQ(types, (std::vector<std::string>{ "file", "redirect" }));

   ConfigSourceFactory *f = ConfigSourceFactory::Find("redirect");
   ASSERT_NE(f, nullptr);
   EXPECT_STREQ(f->GetType(), "redirect");
   f->DecRef();
}

namespace
{

class ModuleSourceTest : public GlobalConfigTest
{
protected:
   void PrepareFile() override
   {
      // The main file describes a second source, and "Target" points to far.conf in the same
      // scratch directory.
      ASSERT_TRUE(WriteFile(m_file, "[Configs/Far]\nType=redirect\nTarget=" +
                                    m_dir.File("far.conf") + "\n"));
      ASSERT_TRUE(WriteFile(m_dir.File("far.conf"), "[Profiles]\nFarKey=far\n"));
   }
};

} // anonymous namespace

TEST_F(ModuleSourceTest, DescriptionOfAModuleType)
{
   AllConfigSources *all = AllConfigSources::Get();
   ASSERT_EQ(all->GetSourceCount(), 2u);
   EXPECT_EQ(all->GetSource(1)->GetName(), "Far");
   // FarKey is only in far.conf, so finding it through the common root shows that the redirected
   // file was opened and merged in.
   EXPECT_EQ(m_root->readEntry("FarKey", wxString()), "far");

   wxArrayString names, types, specs;
   names.Add("Other");
   types.Add("redirect");
   specs.Add("other.conf");
   ASSERT_TRUE(all->SetSources(names, types, specs));
   wxString target;
   EXPECT_TRUE(all->GetSource(0)->Read("/Configs/Other/Target", &target));
   EXPECT_EQ(target, "other.conf");
   // "FileName" is the entry of the "file" type; its absence shows that the spec was written by
   // the factory of the given type.
   EXPECT_FALSE(all->GetSource(0)->HasEntry("/Configs/Other/FileName"));
}
