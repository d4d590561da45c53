#pragma once
// Pictures of the overlay's own screen: a fresh copy of the desktop under a shown overlay,
// and the overlay as painted without its chrome.
#include "capture/screen.h"

namespace zeplar {

struct OverlayState;

// A fresh capture_desktop into the state, its pictures refilled in place, followed by what
// adopt_capture rebuilds from a capture: at most two picture-sized buffers exist throughout.
void recapture_desktop(OverlayState& state);

// The overlay's area as painted right now without its chrome (toolbar, menus, messages).
PixelBuffer capture_overlay(OverlayState& state);

} // namespace zeplar
