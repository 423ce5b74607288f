// The rose plot program: the run's settings and the order of its steps.
#pragma once

namespace rose {

// Prepares both output devices, the world window and the static parts of
// the picture.
void SetUpPicture();

// The whole run after the platform's start-up: unit start-up, settings,
// picture, finish.
void RunRosePlot();

}  // namespace rose
