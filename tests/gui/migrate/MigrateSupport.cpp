// The migration tests' servers and tree, built into this program from where
// they live.
#include "../../server/migrate/MigrateFixture.cpp"
#include "../../server/cclient/CClientTestHelpers.cpp"
