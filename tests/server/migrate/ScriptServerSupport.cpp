// The c-client tests' scripted server, built into this program from where it
// lives.
#include "../cclient/CClientTestHelpers.cpp"
