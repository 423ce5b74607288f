// A header the plotter gives every layer above it.
#pragma once
