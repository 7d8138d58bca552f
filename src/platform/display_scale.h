#pragma once
// How large a layout measured in 96-dpi pixels is drawn on this display.
struct SDL_Window;

// Pixels per 96-dpi pixel at the display's vertical DPI: 1 at 96 dpi, 2 at
// 192, in quarter steps from 1 to 4.
float DisplayScale(float verticalDpi);

// The vertical DPI of the display `window` is on: as SDL reports it (the
// desktop's Xft.dpi or the monitor's size), else from the X screen's size in
// millimetres, else 96.
float DisplayDpi(SDL_Window* window);

// The scale for a window's size given in 96-dpi pixels on that display: its
// DisplayScale, or 1 where the window system already counts window sizes in
// logical pixels (a window's drawable is then larger than the window).
// Measured on a hidden window of its own.
float WindowSizeScale();
