#pragma once
// A text as Unicode code points, for code that reads what the user typed character by character:
// a surrogate pair is one code point, a lone surrogate stands for itself.

#include <QString>
#include <cstddef>
#include <span>

// Writes the text's code points into out, as many as it holds, and returns how many it wrote.
// The text past them is never read, so a long text costs no more than out's size.
std::size_t CodePoints(const QString& text, std::span<char32_t> out);
