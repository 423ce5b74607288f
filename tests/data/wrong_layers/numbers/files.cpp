// Linux's header outside a posix/ folder.
#include <linux/magic.h>
