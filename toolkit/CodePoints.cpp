/*
 * Decodes UTF-16 into a caller's buffer in one forward pass.
 */
#include "CodePoints.h"

std::size_t CodePoints(const QString& text, std::span<char32_t> out) {
    std::size_t n = 0;
    for (qsizetype i = 0; i < text.size() && n < out.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out[n++] = QChar::surrogateToUcs4(c, text[i + 1]);
            // Without this the low half would also be written, as a lone surrogate.
            ++i;
        } else {
            out[n++] = c.unicode();
        }
    }
    return n;
}
