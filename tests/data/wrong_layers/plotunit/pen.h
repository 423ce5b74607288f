// The pen's moves.
#pragma once
