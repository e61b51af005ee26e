// A module with message strings of its own, loaded by the tests with OSLoadLibrary and
// read through OSLoadString.
#include <notesapi/os.h>

extern "C" __attribute__((visibility("default"))) const OS_STRING_ENTRY StandinStringTable[] = {
    {1, "First string of the module"},
    {0x3FFF, "The highest code"},
    {7, ""},
    {0, nullptr},
};
