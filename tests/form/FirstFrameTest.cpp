// The window's first frame costs what it shows: the hidden panel's boxes and bars get their Qt
// widgets, and the faces only they use get loaded, right after it, holding everything the program
// gave them.

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <private/qfont_p.h>
#include <set>
#include <string>

#include "ColorState.h"
#include "Drag.h"
#include "FirstPaint.h"
#include "Form1.h"
#include "TAccessible.h"
#include "Ui.h"

namespace {

// A face by its size, weight and slant, as Qt's font cache keys it. The cache names some faces by
// the family asked for and others by the family found for it, so the family is left out; the
// window's faces differ in the rest.
std::string FaceName(const QFontDef& def) {
    return std::to_string(qRound(def.pixelSize)) + "px weight " + std::to_string(def.weight) +
           (def.style == QFont::StyleNormal ? "" : " slanted");
}

std::string FaceName(const TFont& font) {
    const QFont f = ToQFont(font);
    QFontDef def;
    def.pixelSize = f.pixelSize();
    def.weight = static_cast<uint>(f.weight());
    def.style = f.style();
    return FaceName(def);
}

// Every face Qt has loaded an engine for.
std::set<std::string> LoadedFaces() {
    std::set<std::string> faces;
    const auto& cache = QFontCache::instance()->engineCache;
    for (auto it = cache.cbegin(); it != cache.cend(); ++it)
        faces.insert(FaceName(it.key().def));
    return faces;
}

} // namespace

TEST(FirstFrame, HoldsNoneOfTheHiddenPanelsWidgetsNorTheirFaces) {
    ResetColorState();
    ResetDragState();
    QFontCache::instance()->clear();
    TForm1 form;
    // What the window holds when its first frame is painted.
    std::set<std::string> faces;
    int lineEdits = -1;
    int scrollBars = -1;
    FirstPaint first(&form, [&] {
        faces = LoadedFaces();
        lineEdits = static_cast<int>(form.findChildren<QLineEdit*>().size());
        scrollBars = static_cast<int>(form.findChildren<QScrollBar*>().size());
    });
    ASSERT_TRUE(ui::ShowAndActivate(&form));
    ASSERT_TRUE(first.Seen());
    EXPECT_EQ(lineEdits, 0);
    EXPECT_EQ(scrollBars, 2) << "the window's own two alone";
    // The first frame's texts, each in its own face, and no other face.
    std::set<std::string> drawn;
    for (const TLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4, form.LabTest})
        drawn.insert(FaceName(label->Font()));
    drawn.insert(FaceName(form.SpeedButton1->Font()));
    for (const std::string& face : faces)
        EXPECT_TRUE(drawn.count(face))
            << face << " was loaded for the first frame, which draws no text in it";

    // Right after it, each box and bar is there as the program made it.
    ui::Settle();
    for (TEdit* box : {form.EdtRed, form.EdtGreen, form.EdtBlue}) {
        ASSERT_TRUE(box->WidgetMade());
        EXPECT_EQ(box->Widget()->text(), QStringLiteral("128"));
        EXPECT_EQ(box->Widget()->font(), ToQFont(box->Font()));
        EXPECT_EQ(box->Widget()->parentWidget(), form.Mivelo);
    }
    for (TScrollBar* bar : {form.GrayBar, form.BarRed, form.BarGre, form.BarBlu}) {
        ASSERT_TRUE(bar->WidgetMade());
        EXPECT_EQ(bar->Widget()->value(), 0);
        EXPECT_EQ(bar->Widget()->orientation(), Qt::Horizontal);
    }
    EXPECT_EQ(form.GrayBar->Widget()->minimum(), -255);
    EXPECT_EQ(form.BarRed->Widget()->geometry(), QRect(154, 30, 70, 10));
    EXPECT_EQ(form.EdtGreen->Widget()->accessibleName(), QStringLiteral("Green"));
    EXPECT_EQ(form.BarBlu->TabOrder(), 6);
    EXPECT_FALSE(form.Mivelo->isVisible());
    EXPECT_TRUE(LoadedFaces().count(FaceName(form.EdtRed->Font()))) << "the boxes' face comes with them";
}
