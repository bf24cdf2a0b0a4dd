// A program that does nothing but carry the resources, so they can be read back from a real
// program file until the window layer exists.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
