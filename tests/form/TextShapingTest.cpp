// The texts of the window as Qt's text shaper places them: the program's own and whatever is typed
// or pasted into a box, in any script, with whatever fonts the machine has.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <cstddef>
#include <vector>

#include "FormFixture.h"

namespace {

// The widget's own font with the given style strategy and kerning.
QFont WithStrategy(QFont f, QFont::StyleStrategy strategy, bool kerning) {
    f.setStyleStrategy(strategy);
    f.setKerning(kerning);
    return f;
}

// The widget tree drawn as it is and again with every font changed as given.
struct TwoRenderings {
    QImage asIs, changed;
};

TwoRenderings RenderBothWays(QWidget* top, QWidget* shown, QFont::StyleStrategy strategy, bool kerning) {
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    std::vector<QFont> fonts;
    for (QWidget* w : all)
        fonts.push_back(w->font());
    TwoRenderings r;
    r.asIs = shown->grab().toImage();
    for (QWidget* w : all)
        w->setFont(WithStrategy(w->font(), strategy, kerning));
    r.changed = shown->grab().toImage();
    for (std::size_t i = 0; i < fonts.size(); ++i)
        all[static_cast<int>(i)]->setFont(fonts[i]);
    return r;
}

QImage BoxShowing(TEdit* box, const QString& text) {
    box->SetText(text);
    box->Widget()->setCursorPosition(0);
    return box->Widget()->grab().toImage();
}

QImage LabelShowing(TLabel* label, const QString& caption) {
    label->SetCaption(caption);
    return ui::Grab(label);
}

// Letters with accents, written as one character each and as a letter followed by combining
// marks.
struct Spelling {
    const char16_t* composed;
    const char16_t* decomposed;
};
constexpr Spelling kSpellings[] = {
    {u"\u00e9 \u00e0", u"e\u0301 a\u0300"},
    {u"\u00e7\u00e3o", u"c\u0327a\u0303o"},
    {u"\u00c5\u00f1\u00fc", u"A\u030an\u0303u\u0308"},
    {u"12\u00ea", u"12e\u0302"},
};

// Whether no font of the machine has a glyph for any combining mark of the text. Then only the
// shaper's composition of letter and mark into the accented letter draws the accents at all, and
// both spellings must look alike (with the standard fonts, whose faces have no combining marks).
// Where some face has the marks, the shaper may take them from it and place them itself.
bool MarksOnlyComposed(const ui::Control& w, const QString& text) {
    const QFontMetrics fm(w.Font());
    for (const QChar ch : text)
        if (ch.category() == QChar::Mark_NonSpacing && fm.inFontUcs4(ch.unicode()))
            return false;
    return true;
}

} // namespace

// Every text of the window lands where Qt's text shaper places it: the program's own texts and
// whatever is typed or pasted into a box, in any script, with whatever fonts the machine has.
TEST_F(FormTest, TextsLandWhereTheShaperPlacesThem) {
    OpenPanel();
    {
        SCOPED_TRACE("the whole window, panel open, against the shaper asked for explicitly");
        const TwoRenderings r = RenderBothWays(form.get(), form->Client(), QFont::PreferDefault, false);
        EXPECT_TRUE(r.asIs == r.changed);
    }
    // What a box may show: the program's numbers and anything pasted into it, other scripts
    // (drawn from a fallback face, or as missing glyphs when the machine has none), emoji and a
    // surrogate without its partner.
    const QString texts[] = {
        QStringLiteral("128"),
        QStringLiteral("$FF"),
        QStringLiteral("fi fl ffi"),
        QString::fromUtf16(u"\u00e7\u00e3o \u00e9 \u00e0"),
        QString::fromUtf16(u"e\u0301 a\u0300"),
        QString::fromUtf16(u"\u0633\u0644\u0627\u0645 12"),                // Arabic, joined letters
        QString::fromUtf16(u"\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd"), // Hebrew with points
        QString::fromUtf16(u"\u0928\u092e\u0938\u094d\u0924\u0947"),       // Devanagari, a conjunct
        QString::fromUtf16(u"\u0e01\u0e33\u0e19\u0e49\u0e33"),             // Thai with marks above
        QString::fromUtf16(u"\u0416\u0436 \u03a9\u03c9"),
        QString::fromUtf16(u"7\U0001F600\U0001F44D\U0001F3FD"),
        QStringLiteral("1") + QChar(0xD83D) + QStringLiteral("2") + QChar(0xDE00) + QChar(0xDE00),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        form->EdtRed->SetText(text);
        form->EdtRed->Widget()->setCursorPosition(0);
        const TwoRenderings r =
            RenderBothWays(form->EdtRed->Widget(), form->EdtRed->Widget(), QFont::PreferDefault, false);
        EXPECT_TRUE(r.asIs == r.changed);
        EXPECT_EQ(form->EdtRed->Text(), text);
    }
    // The same letters, however they are spelt, in a box and in labels of the window's two faces.
    for (const Spelling& sp : kSpellings) {
        const QString composed = QString::fromUtf16(sp.composed);
        const QString decomposed = QString::fromUtf16(sp.decomposed);
        SCOPED_TRACE(composed.toStdString());
        if (MarksOnlyComposed(form->EdtRed, decomposed)) {
            EXPECT_TRUE(BoxShowing(form->EdtRed, composed) == BoxShowing(form->EdtRed, decomposed));
        }
        if (MarksOnlyComposed(form->Label2, decomposed)) {
            EXPECT_TRUE(LabelShowing(form->Label2, composed) == LabelShowing(form->Label2, decomposed))
                << "system font";
        }
        if (MarksOnlyComposed(form->LabTest, decomposed)) {
            EXPECT_TRUE(LabelShowing(form->LabTest, composed) == LabelShowing(form->LabTest, decomposed))
                << "Arial";
        }
    }
    // Typed in, a letter and then its accent, the box holds both and draws them as the shaper does.
    form->EdtRed->SetText(QString());
    ui::Click(form->EdtRed);
    for (const QChar ch : QString::fromUtf16(u"e\u0301")) {
        // As a keyboard or an input method delivers it: a key event carrying the character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(form->EdtRed->Widget(), &press);
        QCoreApplication::sendEvent(form->EdtRed->Widget(), &release);
    }
    ASSERT_EQ(form->EdtRed->Text(), QString::fromUtf16(u"e\u0301"));
    form->EdtRed->Widget()->setCursorPosition(0);
    const QImage typed = form->EdtRed->Widget()->grab().toImage();
    EXPECT_TRUE(
        typed ==
        RenderBothWays(form->EdtRed->Widget(), form->EdtRed->Widget(), QFont::PreferDefault, false).changed);
    if (MarksOnlyComposed(form->EdtRed, form->EdtRed->Text())) {
        EXPECT_TRUE(typed == BoxShowing(form->EdtRed, QString::fromUtf16(u"\u00e9")));
    }

    // The comparisons see glyph placement: without the shaper the accents that only its composition
    // draws are missing, and with kerning the shaper moves these letters.
    const QString decomposed = QString::fromUtf16(kSpellings[0].decomposed);
    if (MarksOnlyComposed(form->EdtRed, decomposed)) {
        BoxShowing(form->EdtRed, decomposed);
        const TwoRenderings r =
            RenderBothWays(form->EdtRed->Widget(), form->EdtRed->Widget(), QFont::PreferNoShaping, false);
        EXPECT_FALSE(r.asIs == r.changed);
    }
    form->EdtRed->SetText(QStringLiteral("AVAT"));
    form->EdtRed->Widget()->setCursorPosition(0);
    const TwoRenderings kerned =
        RenderBothWays(form->EdtRed->Widget(), form->EdtRed->Widget(), QFont::PreferDefault, true);
    EXPECT_FALSE(kerned.asIs == kerned.changed);
}
