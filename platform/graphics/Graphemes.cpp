// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/Graphemes.h"

#include <algorithm>

#if defined(ZANDREL_HAVE_ICU)
#include <unicode/ubrk.h>

#include <memory>
#else
#include <QTextBoundaryFinder>
#endif

namespace Zandrel {

#if defined(ZANDREL_HAVE_ICU)

// ICU follows Unicode's rules where Qt's own finder does not (a spacing mark such
// as U+0903 after a space is split off by Qt). One iterator serves every call.
qsizetype FirstGraphemeLength(const QString& text)
{
    if (text.isEmpty())
        return 0;
    using Iterator = std::unique_ptr<UBreakIterator, decltype(&ubrk_close)>;
    static const Iterator characters = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* opened = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        return Iterator(U_SUCCESS(status) ? opened : nullptr, ubrk_close);
    }();
    if (!characters)
        return 1;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(characters.get(), reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()),
                 &status);
    const int32_t end = U_SUCCESS(status) ? ubrk_following(characters.get(), 0) : UBRK_DONE;
    return end == UBRK_DONE ? text.size() : std::max<qsizetype>(end, 1);
}

#else

qsizetype FirstGraphemeLength(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    return std::max<qsizetype>(graphemes.toNextBoundary(), 1);
}

#endif

} // namespace Zandrel
