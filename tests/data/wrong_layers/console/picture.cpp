// zlib outside the PNG writer.
#include <zlib.h>
