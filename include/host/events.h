// The event step's arithmetic that needs no window: the wheel zoom's steps.
#pragma once

#include <cstdint>

// Zoom steps of one wheel event: its precise vertical amount, negated for a
// flipped wheel, clamped to one notch either way (positive zooms in).
double event_wheel_steps(float precise_y, uint32_t direction);
