// Writes the program's icon as a PNG for the desktop's icon theme, at its own size or enlarged by a
// whole factor. Each pixel becomes a square block, so the enlarged icons keep the drawing's hard
// edges. QImage alone is enough: no application object and no display.
//
// Usage: mivelo_make_icon SIZE FILE.png

#include "Pictures.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QImage enlarged(const QImage& source, int factor) {
    QImage result(source.width() * factor, source.height() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / factor));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            to[x] = from[x / factor];
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE FILE.png\n", argc > 0 ? argv[0] : "mivelo_make_icon");
        return 2;
    }
    const QImage icon = MainIcon().convertToFormat(QImage::Format_ARGB32);

    char* end = nullptr;
    const long size = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || size <= 0 || size > 1024 || size % icon.width() != 0 ||
        icon.width() != icon.height()) {
        std::fprintf(stderr, "%s: size %s is not a whole multiple of the %d x %d icon\n", argv[0], argv[1],
                     icon.width(), icon.height());
        return 2;
    }

    const QImage picture = enlarged(icon, static_cast<int>(size) / icon.width());
    if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
