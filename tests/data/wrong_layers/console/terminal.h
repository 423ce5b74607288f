// A header the fixture's faults name.
#pragma once
