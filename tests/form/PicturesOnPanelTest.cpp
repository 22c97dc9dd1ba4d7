// The built-in pictures as the panel shows and reads them.

#include "FormFixture.h"
#include "Pictures.h"

TEST_F(FormTest, EveryEnlargedPaletteCellStaysInsideItsClickSquare) {
    OpenPanel();
    const QImage shown = ui::Grab(form->CorBas);
    const QImage picture = PalettePicture();
    // The picture has cells of 8 pixels and the panel shows them at double size. Cell 6 is column
    // 2, row 1: its colour is read at 19, 11 in the picture and must appear at 40, 24 on the
    // panel.
    for (int cell = 1; cell < 16; ++cell) {
        const int col = cell % 4;
        const int row = cell / 4;
        SCOPED_TRACE(testing::Message() << "cell " << cell);
        // The cell's colour as the picture has it, taken at the cell's own centre pixel.
        const QColor colour = picture.pixelColor(col * 8 + 3, row * 8 + 3);
        EXPECT_EQ(shown.pixelColor(col * 16 + 8, row * 16 + 8), colour);
        // Looks through the whole 64 x 64 area for the cell's colour, not just its own square, so
        // a cell that spills over by one pixel is found. This works only as long as no two of the
        // compared cells share a colour.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (shown.pixelColor(x, y) == colour) {
                    EXPECT_EQ(x / 16, col) << "at " << x << ", " << y;
                    EXPECT_EQ(y / 16, row) << "at " << x << ", " << y;
                }
    }
}

TEST_F(FormTest, PalettePickTakesTheTableColourNotThePictures) {
    OpenPanel();
    struct Case {
        QPoint at;
        Shown expected;
    };
    // These points lie near the edges and corners of cells, where the picture need not show the
    // cell's own colour. The answer must still depend on the square alone: 15, 0 belongs to black
    // and 16, 0 to navy.
    const Case cases[] = {
        {{17, 1}, {0, 0, 128}}, {{30, 14}, {0, 0, 128}},     {{15, 0}, {0, 0, 0}},
        {{16, 0}, {0, 0, 128}}, {{50, 20}, {192, 192, 192}}, {{63, 31}, {192, 192, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x() << ", " << c.at.y());
        ui::Click(form->CorBas, c.at);
        EXPECT_EQ(Boxes(), c.expected);
    }
}

TEST_F(FormTest, SpectrumClickGivesTheStoredPixelExactly) {
    OpenPanel();
    const QImage spectrum = SpectrumPicture();
    ui::Click(form->TruCor, QPoint(63, 32));
    // A fixed value comes first, because the loop below takes its expectations from the same
    // picture that the panel uses and would not notice a picture that is itself wrong.
    EXPECT_EQ(Boxes(), (Shown{248, 0, 0}));
    ui::Click(form->TruCor, QPoint(63, 32), Qt::RightButton);
    EXPECT_EQ(Boxes(), (Shown{248, 0, 0}));
    for (const QPoint p : {QPoint(0, 0), QPoint(16, 16), QPoint(32, 48), QPoint(5, 63), QPoint(40, 7)}) {
        SCOPED_TRACE(testing::Message() << "at " << p.x() << ", " << p.y());
        ui::Click(form->TruCor, p);
        // The clicked position is used unchanged as the pixel position, so the spectrum must be
        // shown at its stored size. Any scaling or rounding of colours would break the equality.
        const QColor c = spectrum.pixelColor(p);
        EXPECT_EQ(Boxes(), (Shown{c.red(), c.green(), c.blue()}));
        EXPECT_EQ(Ink, RGBColor(c.red(), c.green(), c.blue()));
    }
}

TEST_F(FormTest, GlyphsShowTheButtonFaceAroundThem) {
    QPalette pal = form->palette();
    // A green that is neither 192 gray nor white, so that a face pixel cannot be mistaken for a
    // glyph's background.
    pal.setColor(QPalette::Button, QColor(90, 160, 40));
    form->setPalette(pal);
    OpenPanel();
    struct Case {
        TSpeedButton* button;
        QSize glyph;
        QColor background;
    };
    for (const Case& c : {Case{form->FecCor, {9, 9}, QColor(192, 192, 192)},
                          Case{form->GiroCor, {11, 11}, QColor(255, 255, 255)}}) {
        const QImage shown = ui::Grab(c.button);
        // The glyph's rectangle, centred on the button with halves rounded down. The later checks
        // on the close mark count from the same corner, 3, 3.
        const QRect area(
            QPoint((c.button->Width() - c.glyph.width()) / 2, (c.button->Height() - c.glyph.height()) / 2),
            c.glyph);
        int face = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                // A single pixel left in the background colour means that the glyph was painted
                // with its background. The count of face pixels is the other half of the check:
                // some of the button must show through inside the rectangle.
                EXPECT_NE(shown.pixelColor(x, y), c.background) << "at " << x << ", " << y;
                face += shown.pixelColor(x, y) == QColor(90, 160, 40);
            }
        EXPECT_GT(face, 0);
    }
    // The close mark's black bar, columns 2-6 and rows 3-6 of its glyph, centred on the face.
    const QImage close = ui::Grab(form->FecCor);
    EXPECT_EQ(close.pixelColor(3 + 2, 3 + 3), QColor(Qt::black));
    EXPECT_EQ(close.pixelColor(3 + 6, 3 + 6), QColor(Qt::black));
    // Column 7 is the first one to the right of the bar, so the face colour here fixes where the
    // bar ends.
    EXPECT_EQ(close.pixelColor(3 + 7, 3 + 6), QColor(90, 160, 40));
}
