#pragma once
// Where the selector's title bar was grabbed, and whether a drag is under way.

#include <cstdint>

extern std::uint16_t DragX; // grab point inside the title bar, taken at mouse down
extern std::uint16_t DragY;
extern std::uint8_t DragOn; // 1 while a drag is in progress

void ResetDragState();
