// Moving the selector panel by its title bar. Any button starts a drag; the title bar holds the
// pointer while that button is held, so the drag follows the pointer anywhere and always ends
// with a release on the title bar.

#include "Drag.h"
#include "TSelector.h"

std::uint16_t DragX = 0;
std::uint16_t DragY = 0;
std::uint8_t DragOn = 0;

void ResetDragState() {
    DragX = DragY = 0;
    DragOn = 0;
}

namespace {

// One axis of the move: the pointer's offset from the grab point, in 32 bits, and the low 16 bits
// of the sum as the new position. The wrap of those 16 bits is the intended arithmetic, so a
// panel pushed past the 16-bit range comes back from the other side.
std::int16_t Moved(int position, int pointer, std::uint16_t grab) {
    const std::int32_t p = static_cast<std::int16_t>(pointer);
    const std::int32_t g = grab;
    std::int32_t result = position;
    if (p > g)
        result = position + (p - g);
    else if (p < g)
        result = position - (g - p);
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(result) & 0xFFFFu));
}

} // namespace

void TSelector::BarCorMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    DragX = static_cast<std::uint16_t>(X);
    DragY = static_cast<std::uint16_t>(Y);
    DragOn = 1;
}

void TSelector::BarCorMouseMove(TObject*, TShiftState, int X, int Y) {
    if (DragOn != 1)
        return;
    Mivelo->SetBounds(Moved(Mivelo->Left(), X, DragX), Moved(Mivelo->Top(), Y, DragY), Mivelo->Width(),
                      Mivelo->Height());
}

void TSelector::BarCorMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    DragOn = 0;
}
