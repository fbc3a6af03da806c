// The attention line's steps.

#include "printing/ticker.h"

#include <algorithm>

namespace printing {

Ticker::Ticker(QString text, int width) : m_text(std::move(text)), m_width(std::max(1, width))
{
    while (m_text.endsWith(u' '))
        m_text.chop(1);
}

QString Ticker::step()
{
    ++m_end;
    // Positions are 1-based and the text never ends in a blank (the constructor chops trailing
    // spaces). Once the end passes the length plus the width, the cycle restarts: 11 letters at
    // width 33 restart when the end would reach 45.
    if (m_end > m_text.size() + m_width) {
        m_start = 1;
        m_end = 1;
    }
    // The start moves only after the end has run more than the width ahead of it, so the text
    // first grows from the left and then slides.
    if (m_end - m_start > m_width)
        ++m_start;
    return shown();
}

QString Ticker::shown() const
{
    return m_text.mid(m_start - 1, m_end - m_start + 1);
}

void Ticker::setWidth(int width)
{
    m_width = std::max(1, width);
}

} // namespace printing
