#pragma once
// Pages full of text (60 lines of 4 columns), so that writing them as a PDF takes many time
// slices: for the tests and the look program of the PDF writing.

#include "platform/report/page_queue.h"

#include <QRectF>
#include <QString>

namespace test_support {

// Appends `count` such pages to `pages`; false when the queue refuses one.
inline bool appendFullPages(platform::report::PageQueue& pages, int count)
{
    for (int n = 1; n <= count; ++n) {
        platform::report::Page page;
        page.number = n;
        for (int line = 0; line < 60; ++line) {
            for (int column = 0; column < 4; ++column) {
                platform::report::TextItem text;
                text.rect = QRectF(300 + column * 1900, 300 + line * 180, 1800, 170);
                text.text = QStringLiteral("Pag %1 linha %2 coluna %3 Camisa social")
                                .arg(n)
                                .arg(line)
                                .arg(column);
                page.items.push_back(text);
            }
        }
        page.text = page.plainText();
        if (!pages.append(page))
            return false;
    }
    return true;
}

} // namespace test_support
