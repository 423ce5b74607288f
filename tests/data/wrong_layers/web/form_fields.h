// The page's form, at the top.
#pragma once
#include <sys/stat.h>
#include "program/settings.h"
