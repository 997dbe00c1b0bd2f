// The filter tests' message of text, shared here rather than copied.
#include "../filters/FakeMessage.cpp"
