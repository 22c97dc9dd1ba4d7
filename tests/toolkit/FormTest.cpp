#include <QScrollBar>

#include "TApplication.h"

#include "ToolkitFixture.h"

TEST_F(ToolkitTest, FormShowsScrollBarsOnlyWhileAControlReachesBeyond) {
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());

    panel->SetLeft(350);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
    EXPECT_EQ(form->Client()->width(), 350 + panel->Width());

    // Scrolling brings the control back into view.
    form->horizontalScrollBar()->setValue(form->horizontalScrollBar()->maximum());
    EXPECT_EQ(panel->mapTo(form.get(), QPoint(panel->Width(), 0)).x(), form->ClientWidth());

    panel->SetTop(250);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->verticalScrollBar()->isVisible());

    panel->SetBounds(-50, -20, 300, 200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
    EXPECT_EQ(panel->Left(), -50);

    panel->SetLeft(350);
    panel->SetVisible(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
}

TEST_F(ToolkitTest, ResizingTheWindowSmallerThanItsContentShowsScrollBars) {
    form->SetClientSize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form->verticalScrollBar()->isVisible());
    form->SetClientSize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
}

TEST(ApplicationTitle, ComesFromTheProgramFileName) {
    EXPECT_EQ(TitleFromProgramPath(QStringLiteral("/usr/bin/mivelo")), QStringLiteral("Mivelo"));
    EXPECT_EQ(TitleFromProgramPath(QStringLiteral("/opt/MIVELO.bin")), QStringLiteral("Mivelo"));
    EXPECT_EQ(TitleFromProgramPath(QStringLiteral("x")), QStringLiteral("X"));
}
