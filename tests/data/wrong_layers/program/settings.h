// Settings the page reads.
#pragma once
