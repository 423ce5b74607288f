// POSIX's header in Windows' own code.
#include <unistd.h>
