// Writes the program's icon for the desktop's icon theme: as a PNG of any size, or as a scalable SVG
// of the same pixel squares (see IconSizes.h). QImage alone is enough: no application object and no
// display.
//
// Usage: mivelo_make_icon SIZE FILE.png
//        mivelo_make_icon svg FILE.svg

#include "IconSizes.h"
#include "Pictures.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* self = argc > 0 ? argv[0] : "mivelo_make_icon";
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE FILE.png\n       %s svg FILE.svg\n", self, self);
        return 2;
    }
    const QImage icon = MainIcon();
    const QString file = QString::fromLocal8Bit(argv[2]);

    if (std::strcmp(argv[1], "svg") == 0) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(IconSvg(icon).toUtf8()) < 0 ||
            !out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", self, argv[2]);
            return 1;
        }
        return 0;
    }

    char* end = nullptr;
    const long size = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || size <= 0 || size > 1024) {
        std::fprintf(stderr, "%s: size %s is not a whole number from 1 to 1024\n", self, argv[1]);
        return 2;
    }
    if (!IconAtSize(icon, static_cast<int>(size)).save(file, "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", self, argv[2]);
        return 1;
    }
    return 0;
}
