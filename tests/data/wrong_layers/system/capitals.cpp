// Windows' header in capitals, outside a windows/ folder.
#include <Windows.h>
