// A library that loads but offers only the first entry point the program
// resolves from the interpreter library.
extern "C" __attribute__((visibility("default"))) void Py_Initialize(void)
{
}
