// The page's form, at the top.
#pragma once
#include "program/settings.h"
#include <sys/stat.h>
