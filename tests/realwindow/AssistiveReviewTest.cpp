// What a screen reader's review reads of the labels: their texts by character, word and line,
// where each is drawn, and the attributes of their colours and fonts.

#include "AssistiveFixture.h"

#include <algorithm>
#include <map>

namespace assistive {
namespace {

struct TextSpan {
    std::string text;
    int start = -1, end = -1;
};

// The text around offset that a review reads by character, word or line.
TextSpan TextAt(AtspiAccessible* a, int offset, AtspiTextBoundaryType boundary) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return {};
    Error err;
    AtspiTextRange* r = atspi_text_get_text_at_offset(text.get(), offset, boundary, &err);
    TextSpan span;
    if (r && !err.Failed())
        span = {r->content ? r->content : "", r->start_offset, r->end_offset};
    if (r) {
        g_free(r->content);
        g_free(r);
    }
    return span;
}

// Where a span of text is drawn: from its first character to its last. (Qt's bridge answers a
// range's extents with those of the character after the range added.)
Rect SpanExtents(AtspiAccessible* a, int start, int end) {
    const Rect first = CharacterExtents(a, start), last = CharacterExtents(a, end - 1);
    const int left = std::min(first.x, last.x), top = std::min(first.y, last.y);
    return {left, top, std::max(first.x + first.width, last.x + last.width) - left,
            std::max(first.y + first.height, last.y + last.height) - top};
}

using Attributes = std::map<std::string, std::string>;

Attributes TakeAttributes(GHashTable* table) {
    Attributes found;
    if (!table)
        return found;
    GHashTableIter it;
    gpointer key, value;
    g_hash_table_iter_init(&it, table);
    while (g_hash_table_iter_next(&it, &key, &value))
        found[static_cast<const char*>(key)] = static_cast<const char*>(value);
    g_hash_table_unref(table);
    return found;
}

// The attributes of the text at offset.
Attributes AttributesAt(AtspiAccessible* a, int offset) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    Error err;
    return text ? TakeAttributes(atspi_text_get_text_attributes(text.get(), offset, nullptr, nullptr, &err))
                : Attributes{};
}

// Those of the attributes that are among the wanted ones.
Attributes Among(const Attributes& seen, const Attributes& wanted) {
    Attributes some;
    for (const auto& [key, value] : wanted)
        if (seen.count(key))
            some[key] = seen.at(key);
    return some;
}

// The characters of UTF-8 text.
int CharacterCount(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Words(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A screen reader's review and its "where am I" read a label's text, by character, word and line,
// with its font and its colours, and zoom or point to where each line is: as the label draws
// them, the main window's labels, the panel's captions and the test text in the ink and paper
// that OK applied.
TEST_F(AssistiveClient, AReviewReadsTheLabelsAsTheyAreDrawn) {
    constexpr Rgb kInk{200, 0, 0}, kPaper{255, 255, 255};
    OpenPanel();
    ASSERT_TRUE(SetValue(Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR), 200));
    ASSERT_TRUE(RowsShow(200, 0, 0));
    ASSERT_TRUE(Do(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    ExpectTestTextIn(kInk, kPaper);
    OpenPanel(); // beside the test text, which keeps its colours

    constexpr Rgb kFace{-1, -1, -1}; // the window's or the panel's face, as the screen shows it
    const struct {
        const char* name;
        const char* lines;  // the lines that the text shows, "|" between them
        const char* family; // the face the standard font set draws the layout's font with
        const char* size;   // in points at the layout's 96 pixels per inch
        const char* weight;
        int wordAt;
        const char* word;
        Rgb ink, paper;
    } labels[] = {
        {"Seletor de cores", "Seletor de cores", "Liberation Sans", "18", "700", 8, "de", kAqua, kFace},
        {"Elvarno (97)", "Elvarno (97)", "DejaVu Sans", "9.75", "700", 0, "Elvarno", kYellow, kFace},
        {"VOXA online de setembro 97", "VOXA online de setembro 97", "Liberation Sans", "8.25", "400", 7,
         "online", kBlack, kFace},
        {"VOXA disquete número 5", "VOXA disquete número 5", "Liberation Sans", "8.25", "400", 15, "número",
         kBlack, kFace},
        {"Texto de teste", "Teste aqui a cor |selecionada!", "Liberation Sans", "20.25", "700", 7, "aqui",
         kInk, kPaper},
        {"Barra de título do seletor", " Seletor de cores", "Liberation Sans", "8.25", "700", 3, "Seletor",
         kWhite, kTeal},
        {"Red:", "Red:", "Liberation Sans", "8.25", "700", 1, "Red", kGray, kFace},
        {"Green:", "Green:", "Liberation Sans", "8.25", "700", 1, "Green", kGray, kFace},
        {"Blue:", "Blue:", "Liberation Sans", "8.25", "700", 1, "Blue", kGray, kFace},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.name);
        // The test text is a paragraph, the others labels.
        AtspiAccessible* label =
            Get(l.name, std::string(l.name) == "Texto de teste" ? ATSPI_ROLE_PARAGRAPH : ATSPI_ROLE_LABEL);
        ASSERT_NE(label, nullptr);
        std::vector<std::string> wantLines(1);
        for (const char* c = l.lines; *c; ++c)
            if (*c == '|')
                wantLines.emplace_back();
            else
                wantLines.back() += *c;
        std::string whole;
        for (const std::string& line : wantLines)
            whole += line;
        EXPECT_EQ(TextOf(label), whole) << "no text, or another";
        if (TextOf(label) != whole)
            continue;
        const int count = CharacterCount(whole);

        // By line, each line's range where its pixels are; nothing drawn outside the lines.
        std::vector<std::string> lines;
        std::vector<Rect> places;
        for (int offset = 0; offset < count && lines.size() < 4;) {
            const TextSpan line = TextAt(label, offset, ATSPI_TEXT_BOUNDARY_LINE_START);
            ASSERT_EQ(line.start, offset) << "the line at " << offset << " starts at " << line.start;
            ASSERT_GT(line.end, offset);
            lines.push_back(line.text);
            places.push_back(SpanExtents(label, line.start, line.end));
            if (places.size() > 1) {
                const Rect& above = places[places.size() - 2];
                EXPECT_GE(places.back().y, above.y + above.height)
                    << "the line at " << places.back() << " is not below the one at " << above;
            }
            offset = line.end;
        }
        EXPECT_EQ(lines, wantLines);

        const Rect box = Extents(label);
        const auto shot = gSession->x->Grab(box);
        ASSERT_TRUE(shot);
        const Rgb paper = l.paper == kFace ? shot->At(0, 0) : l.paper;
        const Rgb ink = l.ink;
        for (const Rect& r : places) {
            const Rect inLabel{r.x - box.x, r.y - box.y, r.width, r.height};
            EXPECT_GE(inLabel.width * inLabel.height - shot->Count(inLabel, paper), 3)
                << "no text drawn in the line said to be at " << r;
        }
        int strays = 0;
        Point firstStray{-1, -1};
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const Point p{box.x + x, box.y + y};
                // A pixel of a glyph's edge may reach one pixel past its character's advance.
                const bool inLine = std::any_of(places.begin(), places.end(), [&](const Rect& r) {
                    return p.x >= r.x - 1 && p.x <= r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
                });
                if (shot->At(x, y) != paper && !inLine && strays++ == 0)
                    firstStray = p;
            }
        EXPECT_EQ(strays, 0) << "pixels of text outside the lines said to be at the screen's " << firstStray;

        // By character and by word, and the character at a point, as pointing with the mouse reads it.
        EXPECT_EQ(TextAt(label, 1, ATSPI_TEXT_BOUNDARY_CHAR).text, whole.substr(1, 1));
        const TextSpan word = TextAt(label, l.wordAt, ATSPI_TEXT_BOUNDARY_WORD_START);
        EXPECT_EQ(word.text.substr(0, word.text.find(' ')), l.word)
            << "the word read is \"" << word.text << "\"";
        const Rect character = CharacterExtents(label, l.wordAt);
        EXPECT_EQ(OffsetAt(label, {character.x + character.width / 2, character.y + character.height / 2}),
                  l.wordAt)
            << "at the middle of " << character;

        // The font and colours.
        const Attributes want{{"family-name", l.family},
                              {"size", l.size},
                              {"weight", l.weight},
                              {"fg-color", Words(ink)},
                              {"bg-color", Words(paper)}};
        EXPECT_EQ(Among(AttributesAt(label, 1), want), want);
    }

    // A box's text, in the font and colours it is typed in: black on the white the screen shows.
    AtspiAccessible* box = Get("Green", ATSPI_ROLE_TEXT);
    ASSERT_NE(box, nullptr);
    const Rect at = Extents(box);
    const auto inside = gSession->x->Grab({at.x + 1, at.y + 1, 1, 1});
    ASSERT_TRUE(inside);
    const Attributes want{{"family-name", "Liberation Sans"},
                          {"size", "6.75"},
                          {"weight", "700"},
                          {"fg-color", Words(kBlack)},
                          {"bg-color", Words(inside->At(0, 0))}};
    EXPECT_EQ(inside->At(0, 0), kWhite);
    EXPECT_EQ(Among(AttributesAt(box, 0), want), want);
}

} // namespace
} // namespace assistive
