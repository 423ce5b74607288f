// The plot channel's system side, the plotter's own.
#pragma once
