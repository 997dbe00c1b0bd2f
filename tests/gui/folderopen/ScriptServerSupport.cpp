// The scripted servers of the folder open tests.
#include "../../server/cclient/CClientTestHelpers.cpp"
