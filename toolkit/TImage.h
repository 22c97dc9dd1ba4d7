#pragma once
// Shows a picture, at its own size from the top left or stretched to the control by whole pixels
// (each picture pixel becomes a block of screen pixels, no smoothing). The program can read one
// pixel of the stored picture.

#include <QImage>
#include <QPixmap>

#include "TGraphicControl.h"
#include "TGraphics.h"
#include "TTypes.h"

class TImage : public TGraphicControl {
public:
    explicit TImage(QWidget* parent);

    void SetPicture(const QImage& picture);

    void SetStretch(bool stretch);

    // The colour of pixel (x, y) of the stored picture, 0x00BBGGRR; a point outside the picture
    // reads the nearest edge pixel. Black when there is no picture.
    TColor Pixel(int x, int y) const;

    void Paint(QPainter& p) const override;
    QAccessible::Role AccessibleRole() const override { return QAccessible::Graphic; }

protected:
    void Resized() override;

private:
    void PrepareShown();

    QImage picture_;
    QPixmap shown_;
    bool stretch_ = false;
};
