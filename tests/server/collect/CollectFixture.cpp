// The c-client folder fixture is shared with the folder tests: built once more
// into this program.
#include "../folders/FolderServerTest.cpp"
