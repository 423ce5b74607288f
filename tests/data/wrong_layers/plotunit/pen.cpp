// Windows' header outside a windows/ folder.
#include <windows.h>
