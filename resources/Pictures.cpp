#include "Pictures.h"

#include <QList>
#include <QRgb>

#include <array>
#include <cstddef>
#include <string_view>

// The small pictures are drawn as text, one string per pixel row and one character per pixel. Each picture
// has a key string: the character at position i of the key paints colour-table entry i. A static_assert next
// to each drawing checks its size and characters, so a slip while editing one fails the build.

namespace {

template <std::size_t Rows> using Drawing = std::array<std::string_view, Rows>;

template <std::size_t Rows>
constexpr bool isWellFormed(const Drawing<Rows>& drawing, std::size_t width, std::string_view keys) {
    for (std::string_view row : drawing) {
        if (row.size() != width) {
            return false;
        }
        for (char c : row) {
            if (keys.find(c) == std::string_view::npos) {
                return false;
            }
        }
    }
    return true;
}

template <std::size_t Rows>
QImage paint(const Drawing<Rows>& drawing, std::string_view keys, const QList<QRgb>& colours,
             QImage::Format format) {
    QImage image(static_cast<int>(drawing[0].size()), static_cast<int>(Rows), format);
    image.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y) {
        const std::string_view row = drawing[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, static_cast<uint>(keys.find(row[static_cast<std::size_t>(x)])));
        }
    }
    return image;
}

template <std::size_t N> QList<QRgb> toList(const std::array<QRgb, N>& colours) {
    return QList<QRgb>(colours.begin(), colours.end());
}

// The standard 16 colours, keyed for drawing:
// # black  m maroon  g green  o olive  n navy  p purple  t teal  + gray
// . silver R red     L lime   Y yellow B blue  F fuchsia A aqua  W white
constexpr std::string_view kStandardKeys = "#mgonpt+.RLYBFAW";
constexpr std::array<QRgb, 16> kStandardColours = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// ---- Palette picture -------------------------------------------------------------------------------

// Cell colours in reading order (cell = 4 * row + column). The mid tones are 132 and silver 198, a touch
// brighter than the standard colours. Black is entry 0 and also draws the lines between the cells.
constexpr std::array<QRgb, 16> kPaletteCells = {
    qRgb(0, 0, 0),       qRgb(0, 0, 132),   qRgb(0, 132, 0),   qRgb(0, 132, 132),
    qRgb(132, 0, 0),     qRgb(132, 0, 132), qRgb(132, 132, 0), qRgb(198, 198, 198),
    qRgb(132, 132, 132), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};

QImage buildPalette() {
    // Four 7-pixel cells per side with a 1-pixel line after each of the first three, no outer border.
    constexpr int kPitch = 8; // cell plus line
    constexpr int kSide = 4 * kPitch - 1;
    QImage image(kSide, kSide, QImage::Format_Indexed8);
    image.setColorTable(toList(kPaletteCells));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool onLine = x % kPitch == kPitch - 1 || y % kPitch == kPitch - 1;
            image.setPixel(x, y, onLine ? 0u : static_cast<uint>(4 * (y / kPitch) + x / kPitch));
        }
    }
    return image;
}

// ---- Gray ramp ---------------------------------------------------------------------------------------

// Hex digit i is gray level 17 * i. Column 3 alternates between levels 2 and 1 down the rows.
constexpr std::string_view kGrayKeys = "0123456789abcdef";
constexpr Drawing<8> kGrayRamp = {
    "011233445556667788899aabbccddeef", //
    "011133445556667788899aabbccddeef", //
    "011233445556667788899aabbccddeef", //
    "011133445556667788899aabbccddeef", //
    "011233445556667788899aabbccddeef", //
    "011133445556667788899aabbccddeef", //
    "011233445556667788899aabbccddeef", //
    "011133445556667788899aabbccddeef", //
};
static_assert(isWellFormed(kGrayRamp, 32, kGrayKeys));

QImage buildGrayRamp() {
    QList<QRgb> grays;
    for (int i = 0; i < 16; ++i) {
        grays.append(qRgb(17 * i, 17 * i, 17 * i));
    }
    return paint(kGrayRamp, kGrayKeys, grays, QImage::Format_Indexed8);
}

// ---- Glyphs ------------------------------------------------------------------------------------------

constexpr Drawing<9> kCloseGlyph = {
    ".........", //
    ".........", //
    ".........", //
    "..#####..", //
    "..#####..", //
    "..#####..", //
    "..#####..", //
    ".........", //
    ".........", //
};
static_assert(isWellFormed(kCloseGlyph, 9, kStandardKeys));

// '#' black, '.' white.
constexpr std::string_view kMonoKeys = "#.";
constexpr Drawing<11> kSwapGlyph = {
    "...........", //
    "...........", //
    "..#..###...", //
    ".###...##..", //
    "#####...#..", //
    "..#.....#..", //
    "..#...#####", //
    "..##...###.", //
    "...###..#..", //
    "...........", //
    "...........", //
};
static_assert(isWellFormed(kSwapGlyph, 11, kMonoKeys));

// ---- Application icon --------------------------------------------------------------------------------

// Three overlapping colour squares with bevelled edges and a gray drop shadow. Space is transparent.
constexpr Drawing<32> kMainIcon = {
    "                                ", //
    " #################              ", //
    " #WWWWWWWWWWWWWWW#              ", //
    " #WRRRRRRRRRRRRRm#+             ", //
    " #WRRRRRRRRRRRRRm#+             ", //
    " #WRRRRRRRRRRRRRm#+             ", //
    " #WRRRRRRRRRRRRRm#+             ", //
    " #WRRRRRRRRRRRRRm#+             ", //
    " #WRRRRR#################       ", //
    " #WRRRRR#WWWWWWWWWWWWWWW#       ", //
    " #WRRRRR#WLLLLLLLLLLLLLg#+      ", //
    " #WRRRRR#WLLLLLLLLLLLLLg#+      ", //
    " #WRRRRR#WLLLLLLLLLLLLLg#+      ", //
    " #WRRRRR#WLLLLLLLLLLLLLg#+      ", //
    " #WRRRRR#WLLLL################# ", //
    " #WRRRRR#WLLLL#AAAAAAAAAAAAAAA# ", //
    " #Wmmmmm#WLLLL#ABBBBBBBBBBBBBn#+", //
    " ########WLLLL#ABBBBBBBBBBBBBn#+", //
    "   +++++#WLLLL#ABBBBBBBBBBBBBn#+", //
    "        #WLLLL#ABBBBBBBBBBBBBn#+", //
    "        #WLLLL#ABBBBBBBBBBBBBn#+", //
    "        #WLLLL#ABBBBBBBBBBBBBn#+", //
    "        #WLLLL#ABBBBBBBBBBBBBn#+", //
    "        #Wgggg#ABBBBBBBBBBBBBn#+", //
    "        #######ABBBBBBBBBBBBBn#+", //
    "          ++++#ABBBBBBBBBBBBBn#+", //
    "              #ABBBBBBBBBBBBBn#+", //
    "              #ABBBBBBBBBBBBBn#+", //
    "              #ABBBBBBBBBBBBBn#+", //
    "              #Annnnnnnnnnnnnn#+", //
    "              #################+", //
    "                ++++++++++++++++", //
};
constexpr std::string_view kIconKeys = "#mgonpt+.RLYBFAW ";
static_assert(isWellFormed(kMainIcon, 32, kIconKeys));

QImage buildMainIcon() {
    QList<QRgb> colours = toList(kStandardColours);
    colours.append(qRgba(0, 0, 0, 0));
    return paint(kMainIcon, kIconKeys, colours, QImage::Format_Indexed8)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage PalettePicture() {
    static const QImage picture = buildPalette();
    return picture;
}

QImage GrayRampPicture() {
    static const QImage picture = buildGrayRamp();
    return picture;
}

QImage CloseGlyph() {
    static const QImage picture =
        paint(kCloseGlyph, kStandardKeys, toList(kStandardColours), QImage::Format_Indexed8);
    return picture;
}

QImage SwapGlyph() {
    static const QImage picture =
        paint(kSwapGlyph, kMonoKeys, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, QImage::Format_Mono);
    return picture;
}

QImage MainIcon() {
    static const QImage picture = buildMainIcon();
    return picture;
}
