// The fixtures of the c-client operation tests (dovecot folders, the proxy that
// drops a connection) are built once more into this program.
#include "../operations/OperationsFixture.cpp"
