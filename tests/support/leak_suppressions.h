// The environment setting of the sanitize build for programs that open a
// window: what the libraries under the window keep to the end is no leak of
// ours.
#pragma once

namespace rose {

inline constexpr char kLeakSuppressions[] =
    "LSAN_OPTIONS=suppressions='" ROSEPLOT_SOURCE_DIR "/tests/lsan.supp'";

}  // namespace rose
